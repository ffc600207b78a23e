#!/usr/bin/env bash
# Builds the save-reader fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it: fuzz/run.sh [SECONDS=60] [BUILD_DIR=build-fuzz]. Not part of the CMake build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=${2:-build-fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  fuzz/SaveReaderFuzz.cpp src/platform/serial/Nrbf.cpp src/save/Serialization.cpp -lfmt -o "$out/save_reader_fuzz"
# New inputs go to the scratch corpus; the checked-in seeds are only read.
"$out/save_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
  "$out/corpus" fuzz/corpus/save_reader
