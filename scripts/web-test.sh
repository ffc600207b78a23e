#!/usr/bin/env bash
# Builds the browser build (scripts/web.sh --build-only) and runs its tests: tests/web with node's
# test runner, npm's playwright-core driving Debian's Chromium on software WebGL 2, and the build
# itself headless under node.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
build=${RC_WEB_BUILD:-build-web}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
export RC_WEB_SITE=$build/site
cd tests/web
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
node --test --test-concurrency=1
