#!/usr/bin/env bash
# Measures the desktop game on a private Xvfb, as a player without a GPU would run it: the median
# time from exec to the first title frame on screen, resident memory and threads on the title, and
# the CPU share of the game and of the X server on the title, the high-score table and a busy battle.
# Several builds given are started in turns, so that a busy machine weighs on all of them alike.
# Usage: measure-desktop.sh PATH-TO-DESKTOP-PROBE PATH-TO-VANTOREL [PATH-TO-VANTOREL...]
#   STARTS=n  how many starts of each build the start-up median is taken over (default 11)
#   DPI=d     Xft.dpi of the desktop: 96 gives the game a 1280 x 720 client, 144 one of 1920 x 1080
#   ROUNDS=n  how many times each build's running costs are measured (default 1)
set -uo pipefail

probe=${1:?desktop-probe}
shift
[ $# -ge 1 ] || { echo "usage: $0 PROBE GAME [GAME...]"; exit 2; }
starts=${STARTS:-11}
dpi=${DPI:-96}
rounds=${ROUNDS:-1}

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

echo "Xft.dpi $dpi; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$starts"); do
  n=0
  for game in "$@"; do
    n=$((n + 1))
    "$probe" --startup-only 1 "$game" >>"$work/start$n.txt" || { echo "$game: start $i failed"; exit 1; }
  done
done
n=0
for game in "$@"; do
  n=$((n + 1))
  grep first_title_frame_ms "$work/start$n.txt" | awk '{print $2}' | sort -n >"$work/times$n"
  echo "$game: first title frame after exec over $starts starts: median" \
    "$(awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}' "$work/times$n") ms," \
    "min $(head -1 "$work/times$n"), max $(tail -1 "$work/times$n")"
done
for r in $(seq "$rounds"); do
  for game in "$@"; do
    echo "$game (round $r):"
    "$probe" --server-pid "$xvfb" "$game" | grep -v first_title_frame | sed 's/^/  /'
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
