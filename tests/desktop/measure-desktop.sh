#!/usr/bin/env bash
# Measures the desktop game on a private Xvfb, as a player without a GPU would run it: the median
# time from exec to the first title frame on screen, resident memory and threads on the title, and
# the CPU share of the game and of the X server on the title, the high-score table and a busy battle.
# Usage: measure-desktop.sh PATH-TO-VANTOREL PATH-TO-DESKTOP-PROBE [STARTS] [DPI]
#   STARTS: how many starts the start-up median is taken over (default 9)
#   DPI: Xft.dpi of the desktop; 96 gives the game a 1280 x 720 client, 144 one of 1920 x 1080
set -uo pipefail

game=${1:?game}
probe=${2:?desktop-probe}
starts=${3:-9}
dpi=${4:-96}

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$work"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"

echo "game: $game (Xft.dpi $dpi)"
for i in $(seq "$starts"); do
  "$probe" --startup-only 1 "$game" >"$work/start$i.txt" || { echo "start $i failed"; cat "$work/start$i.txt"; exit 1; }
done
grep -h first_title_frame_ms "$work"/start*.txt | awk '{print $2}' | sort -n >"$work/times"
echo "first title frame after exec, ms over $starts starts: median $(awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}' "$work/times"), min $(head -1 "$work/times"), max $(tail -1 "$work/times")"
"$probe" --server-pid "$xvfb" "$game" | grep -v first_title_frame
