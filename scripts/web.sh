#!/usr/bin/env bash
# Builds the game for the browser and serves it on 127.0.0.1: web.sh [--build-only] [PORT]
# Installs emscripten (and Chromium with its driver, for tests/web) with apt-get when missing, builds
# the libraries once into a cache folder (scripts/web-deps.sh), builds the game with RC_WEB into
# build-web/ (no tests or benchmarks), gathers the page in build-web/site/ and serves that folder.
# Environment: RC_WEB_BUILD (the build folder, default build-web), and web-deps.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
port=${1:-8080}
case $port in ''|*[!0-9]*) echo "web.sh: the port must be a number, not '$port'" >&2; exit 2 ;; esac

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || need+=(chromium)
command -v chromedriver >/dev/null || need+=(chromium-driver)
dpkg -s fonts-dejavu-core >/dev/null 2>&1 || need+=(fonts-dejavu-core)
# The header-only libraries the game builds with, SQLite's amalgamation build (tclsh) and fontTools (the page's fonts).
for pkg in libglm-dev nlohmann-json3-dev libfmt-dev libcli11-dev libvalijson-dev libstb-dev tcl dpkg-dev python3-fonttools; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  echo "web.sh: installing ${need[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
# Debian's emcc finds its JavaScript modules (acorn) only in Debian's node folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

prefix=$(bash scripts/web-deps.sh)
# The writable copy of emcc's system-library cache that web-deps.sh made beside the prefix.
export EM_CACHE=$(dirname "$prefix")/emcache EM_FROZEN_CACHE=
jobs=${RC_WEB_JOBS:-4}
build=${RC_WEB_BUILD:-build-web}
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRC_WEB=ON -DRC_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$build" --target rollcrash -j"$jobs"
site=$build/site
mkdir -p "$site"
cp "$build"/rollcrash.js "$build"/rollcrash.wasm web/index.html web/page.js "$site/"
echo "web.sh: built $site" >&2
[ $build_only = 1 ] && exit 0
echo "Rollcrash: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
