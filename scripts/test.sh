#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and
# runs every test; the pixel tests first on a Release build as well.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
# The page the browser tests play (build/web).
./scripts/web.sh
# The tests that compare drawn pixels (label "pixels") also on a Release build, as the game ships:
# the optimised drawing must draw what the sanitized one does. Only their targets are built.
cmake -S . -B build/release-pixels -DCMAKE_BUILD_TYPE=Release -DVANTOREL_WERROR=ON -DVANTOREL_TESTS=ON \
  -DVANTOREL_TEST_NEWER_SDL=OFF
cmake --build build/release-pixels -j"$(nproc)" --target tests_platform_cairo tests_screens_frames tests_screens_tracked
(cd build/release-pixels && ctest --output-on-failure -j"$(nproc)" --timeout 600 -L pixels)
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_WERROR=ON -DVANTOREL_TESTS=ON
cmake --build build/sanitize -j"$(nproc)"
cd build/sanitize
ctest --output-on-failure -j"$(nproc)" --timeout 600
