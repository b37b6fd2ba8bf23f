#!/usr/bin/env bash
# Builds the Windows release: the sounds from the native generator, the game cross-compiled with
# mingw-w64, both packed with how to play into build/windows/vantorel-windows.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh windows

# The sound generator runs here, so it is built for this machine.
cmake -S . -B build/windows-tools -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF
cmake --build build/windows-tools -j"$(nproc)" --target vantorel_sounds

cmake -S platform/windows -B build/windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVANTOREL_SOUNDS_DIR="$PWD/build/windows-tools/sounds"
cmake --build build/windows -j"$(nproc)"
cmake --build build/windows --target release
echo "release: build/windows/vantorel-windows.zip"
