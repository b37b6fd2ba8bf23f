#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
# The page the browser tests play (build/web).
./scripts/web.sh
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_WERROR=ON -DVANTOREL_TESTS=ON
cmake --build build/sanitize -j"$(nproc)"
cd build/sanitize
ctest --output-on-failure -j"$(nproc)" --timeout 600
