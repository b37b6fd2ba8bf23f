#!/usr/bin/env bash
# Takes the web build's figures (tools/web/measure.js): builds the page and the drawing benchmark's
# page, bench_render natively (release), and the browser driver, then measures in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/web.sh
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S platform/web -B build/web-build -DVANTOREL_WEB_BENCH=ON -DVANTOREL_WEB_BENCH_OUT="$PWD/build/web-bench" > /dev/null
cmake --build build/web-build -j6 --target vantorel-bench
cmake -S . -B build/bench-release -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=ON > /dev/null
cmake --build build/bench-release -j6 --target bench_render
tests/web/install-driver.sh tests/web build/web-tools/driver
NODE_PATH=$PWD/build/web-tools/driver/node_modules node tools/web/measure.js build/web build/web-bench build/bench-release/bench_render
