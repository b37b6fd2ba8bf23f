#!/usr/bin/env bash
# Builds a release of the game and packs it for Debian: BUILD_DIR/vantorel_<version>_<arch>.deb.
# Usage: package.sh [BUILD_DIR]   (default build/package; prints the package's path last)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
./scripts/install-deps.sh package

# Files and folders in the package get the usual modes whatever the caller's mask.
umask 022
# Debian's own compiler and linker flags, hardening included, as a Debian build of the game uses them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

timeout 300 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF \
  -DVANTOREL_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
timeout 1800 cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target vantorel
rm -f "$build"/vantorel_*.deb
(cd "$build" && timeout 600 cpack -G DEB)
ls "$build"/vantorel_*.deb
