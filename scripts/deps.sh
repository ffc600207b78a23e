#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need, when one is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libvalijson-dev libcli11-dev libfmt-dev libstb-dev
  libbullet-dev libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libsqlite3-dev
  fonts-dejavu-core
  # scripts/check-layers.sh and the checks of .ci/run
  python3
  # scripts/balance-report.py: its plots
  python3-matplotlib
  # scripts/xvfb-keyboard-game.sh: a real window on a virtual display, driven by key presses
  xvfb xdotool
  # fuzz/: clang and its runtimes (libFuzzer, sanitizers), only recommended by clang
  clang libclang-rt-dev
  # tests/save/MonoCompatibilityTest.cpp
  mono-runtime mono-mcs libmono-corlib4.5-cil libmono-system4.0-cil
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
