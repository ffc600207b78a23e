#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each in turn: fuzz/run.sh [SECONDS=60 per target] [BUILD_DIR=build-fuzz]. Not part of the CMake build.
#   save_reader: the save-file reader.
#   data_files: the data-file loaders' validation path (JSON, schemas, checks in code).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=${2:-build-fuzz}
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc)
mkdir -p "$out/corpus/save_reader" "$out/corpus/data_files"
clang++ "${flags[@]}" fuzz/SaveReaderFuzz.cpp src/platform/serial/Nrbf.cpp src/save/Serialization.cpp -lfmt \
  -o "$out/save_reader_fuzz"
clang++ "${flags[@]}" -DVALIJSON_USE_EXCEPTIONS=1 fuzz/DataFilesFuzz.cpp src/datafiles/DataFiles.cpp \
  src/datafiles/DataChecks.cpp -lfmt -o "$out/data_files_fuzz"
# New inputs go to the scratch corpus; the checked-in seeds are only read.
"$out/save_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
  "$out/corpus/save_reader" fuzz/corpus/save_reader
# The data-file seeds are the shipped files, each after a byte that names its kind.
"$out/data_files_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=5 -rss_limit_mb=2048 \
  "$out/corpus/data_files" fuzz/corpus/data_files
