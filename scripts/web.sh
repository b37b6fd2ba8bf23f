#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html with the module's .js, .wasm and data
# beside it), which any static file server can serve. With --serve it also serves the page on
# 127.0.0.1 and prints its address.
# Usage: web.sh [--serve [PORT]]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

serve=no
port=8080
if [ "${1:-}" = "--serve" ]; then
  serve=yes
  port=${2:-8080}
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--serve [PORT]]" >&2
  exit 2
fi

./scripts/install-deps.sh web
# Debian's emscripten runs its tools with the machine's node, which needs Debian's node modules
# when it is not Debian's own node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The libraries, built once into a cache outside the tree and reused while their versions and
# recipes stay the same.
cache=${VANTOREL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantorel-web}
mapfile -t libs < <(tools/web/libs/build-libs.sh "$cache")
[ "${#libs[@]}" -eq 3 ] || { echo "web: the libraries were not built" >&2; exit 1; }

# The five sounds, made by the sound generator built for this machine.
tools=$root/build/web-tools
mkdir -p "$tools"
if [ ! -x "$tools/make-sounds" ] || [ tools/make-sounds/make_sounds.cpp -nt "$tools/make-sounds" ]; then
  c++ -std=c++20 -O2 -Wall -Wextra -o "$tools/make-sounds" tools/make-sounds/make_sounds.cpp
fi
"$tools/make-sounds" "$tools/sounds"

emcmake cmake -S platform/web -B build/web-build -DCMAKE_BUILD_TYPE=Release -DVANTOREL_WERROR=ON \
  -DVANTOREL_WEB_LIBS="$(IFS=';'; echo "${libs[*]}")" -DVANTOREL_SOUNDS_DIR="$tools/sounds" \
  -DVANTOREL_WEB_OUT="$root/build/web" > build/web-tools/configure.log ||
  { cat build/web-tools/configure.log >&2; exit 1; }
cmake --build build/web-build -j6
echo "web: the page is in build/web/"

if [ "$serve" = yes ]; then
  echo "web: serving build/web/ (Ctrl+C ends it)"
  exec node tools/web/serve.js build/web "$port"
fi
