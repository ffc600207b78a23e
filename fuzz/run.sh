#!/usr/bin/env bash
# Builds every fuzz target of fuzz/CMakeLists.txt with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer, every module instrumented) and runs each for SECONDS:
# fuzz/run.sh [SECONDS=60] [BUILD_DIR=build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=${2:-build-fuzz}
# Debug keeps the asserts; -O1 keeps the fuzzing fast.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRC_FUZZ=ON >/dev/null
cmake --build "$out" --target fuzzers --parallel

while read -r name max_len; do
  echo "== fuzzing $name for ${seconds}s"
  mkdir -p "$out/corpus/$name" "$out/artifacts/$name"
  seeds=()
  [ ! -d "fuzz/corpus/$name" ] || seeds=("fuzz/corpus/$name")
  # New inputs go to the scratch corpus (the first folder); the checked-in seeds are only read.
  "$out/${name}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$name/" "$out/corpus/$name" "${seeds[@]}"
done < "$out/fuzz-targets.txt"
