#!/usr/bin/env bash
# Runs one browser test case against the page scripts/web.sh built: the DevTools driver of the
# committed lockfile, installed once into the build tree, and the system's Chromium.
# usage: run-browser-test.sh <source tree> <driver folder> <replay tool> <case>
set -euo pipefail
root=$1
driver=$2
replay=$3
name=$4
page=$root/build/web
if [ ! -f "$page/index.html" ] || [ ! -f "$page/vantorel.wasm" ]; then
  echo "no page in $page: ./scripts/web.sh builds it (./scripts/test.sh does)"
  exit 1
fi
[ -x /usr/bin/chromium ] || { echo "no /usr/bin/chromium: ./scripts/install-deps.sh test installs it"; exit 1; }
export NODE_PATH=$driver/node_modules
export VANTOREL_WEB_PAGE=$page VANTOREL_SOUNDS=$root/build/web-tools/sounds VANTOREL_REPLAY=$replay
exec node "$root/tests/web/browser-tests.js" "$name"
