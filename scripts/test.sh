#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, then builds and runs the whole test suite twice:
# a Release build, and a Debug build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-layers.sh
jobs=$(nproc)

bash scripts/build.sh build Release -DRC_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$jobs"

bash scripts/build.sh build-asan Debug -DRC_WERROR=ON -DRC_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
