#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds the game and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build Release
exec build/rollcrash "$@"
