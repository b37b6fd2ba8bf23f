#!/usr/bin/env bash
# Measures the desktop game on weston (nested in a private Xvfb, drawing with pixman, as a machine
# without a GPU would): the CPU share of the game and of weston itself over five seconds of a busy
# battle. Several builds given are measured in turns, so that a busy machine weighs on all alike.
# Usage: measure-wayland.sh PATH-TO-VANTOREL [PATH-TO-VANTOREL...]
#   ROUNDS=n  how many times each build is measured (default 3)
#   SCALE=s   weston's output scale (default 1)
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 GAME [GAME...]"; exit 2; }
rounds=${ROUNDS:-3}
scale=${SCALE:-1}

work=$(mktemp -d)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

export HOME="$work" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# CPU shares of processes $2... over $1 seconds, in percent of one core, one a line.
cpu_shares() {
  local seconds=$1 ticks pid
  shift
  ticks=$(getconf CLK_TCK)
  local before=() after=()
  for pid in "$@"; do before+=("$(awk '{print $14 + $15}' "/proc/$pid/stat")"); done
  sleep "$seconds"
  for pid in "$@"; do after+=("$(awk '{print $14 + $15}' "/proc/$pid/stat")"); done
  for i in "${!before[@]}"; do
    awk -v a="${before[$i]}" -v b="${after[$i]}" -v s="$seconds" -v t="$ticks" 'BEGIN{printf "%.1f\n", (b - a) * 100 / (s * t)}'
  done
}

measure() {
  local game=$1 display weston game_pid window
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$((1600 * scale))x$((1000 * scale))x24" -nolisten tcp -noreset -extension GLX \
    3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  weston --backend=x11-backend.so --use-pixman --socket=wayland-measure --width=1600 --height=1000 \
    --scale="$scale" --idle-time=0 >"$work/weston.log" 2>&1 &
  weston=$!
  pids+=("$weston")
  for _ in $(seq 100); do
    window=$(xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/{print $1; exit}')
    [ -S "$XDG_RUNTIME_DIR/wayland-measure" ] && [ -n "$window" ] && break
    sleep 0.1
  done
  xdotool mousemove 10 10 windowfocus --sync "$window" 2>/dev/null
  WAYLAND_DISPLAY=wayland-measure SDL_VIDEODRIVER=wayland "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  sleep 3
  xdotool key Return
  sleep 3
  # A busy battle: fire from all three bases while sweeping the cross-hair.
  (
    for _ in $(seq 40); do
      xdotool key 1 2 3; xdotool keydown Left; sleep 0.05; xdotool keyup Left
      xdotool key 1 2 3; xdotool keydown Right; sleep 0.05; xdotool keyup Right
    done
  ) &
  local keys=$!
  sleep 1
  local shares
  mapfile -t shares < <(cpu_shares 5 "$game_pid" "$weston")
  echo "  game ${shares[0]}%, weston ${shares[1]}% of one core"
  wait "$keys"
  stop_all
}

echo "weston scale $scale; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for game in "$@"; do
    echo "$game (round $r):"
    measure "$game"
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
