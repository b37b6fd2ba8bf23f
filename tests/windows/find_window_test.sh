#!/usr/bin/env bash
# find_window on a display where windows appear and vanish all the time, as under Wine: every
# search finds the one window with the title, although plain searches there often end in BadWindow.
# usage: find_window_test.sh <window_churn executable>      exit 77: no Xvfb or xdotool here
set -uo pipefail
churn=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=find_window.sh
. "$here/find_window.sh"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

work=$(mktemp -d /tmp/vantorel-findwindow.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <"$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$display

title="Zembrik Vantorel Test"
mkfifo "$work/kept"
"$churn" "$title" >"$work/kept" &
pids+=($!)
read -r -t 20 kept <"$work/kept" || fail "the churning client did not start"

for i in $(seq 10); do
  found=$(find_window "$title") || fail "search $i found no window"
  [ "$found" = "$kept" ] || fail "search $i found window $found, not $kept"
done
echo "find_window ok: 10 searches among vanishing windows"
