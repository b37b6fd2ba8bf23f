#!/usr/bin/env bash
# Builds a release build of the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh play
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF
cmake --build build/release -j"$(nproc)" --target vantorel
exec ./build/release/vantorel
