#!/usr/bin/env bash
# Draws the game's icons: the replay plays icon.txt, make-icon cuts a square from each frame and
# shrinks it to 256 x 256 and 64 x 64.
# Usage: make-icons.sh BUILD_DIR [OUT_DIR]   (BUILD_DIR holds vantorel-replay and make-icon;
#                                             OUT_DIR defaults to the icons folder beside this script)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: make-icons.sh BUILD_DIR [OUT_DIR]}" && pwd)
out=${2:-$here/icons}
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One icon: the script played in a window of W x H, the square of SIDE pixels at LEFT, TOP of its
# frame shrunk to SIZE. The game's lines keep their width as the window shrinks, so a small window
# gives bolder trails; the squares are the same part of the battlefield in both windows.
icon() {
  local width=$1 height=$2 left=$3 top=$4 side=$5 size=$6 dir="$work/$6"
  mkdir "$dir"
  { echo "0.1 resize $width $height"; cat "$here/icon.txt"; } >"$dir/script.txt"
  # The replay writes its snapshots relative to the folder it runs in.
  (cd "$dir" && timeout 300 "$build/vantorel-replay" --state /dev/null script.txt)
  timeout 60 "$build/make-icon" "$dir/frame.png" "$left" "$top" "$side" "$size" "$out/icon-$size.png"
}

icon 800 450 112 125 300 256
icon 400 225 56 62 150 64
