#!/usr/bin/env bash
# Starts the Windows build of the game under Wine on a virtual X display with a null audio sink:
# the window appears with a 1280 x 720 client area, survives a few seconds of play on the keyboard,
# a second start only brings it forward (restored, if it was minimised), and closing it ends the
# game with exit status 0.
# usage: wine_smoke.sh <windows build dir>      exit 77: Wine cannot start on this machine
set -uo pipefail
# shellcheck source=tests/windows/wine_env.sh
source "$(dirname "$0")/wine_env.sh"
build=$1
exe=$build/vantorel.exe
probe_exe=$build/vantorel-probe.exe
title="Zembrik Vantorel Test"
skip=77
# shellcheck source=find_window.sh
. "$(dirname "$0")/find_window.sh"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/game.log" ] && { echo "--- game output" >&2; tail -n 40 "$work/game.log" >&2; }
  [ -n "${VANTOREL_KEEP_LOG:-}" ] && cp "$work/game.log" "$VANTOREL_KEEP_LOG"
  exit 1
}
step() { echo "== $*"; }

[ -f "$exe" ] || { echo "FAIL: no $exe" >&2; exit 1; }
[ -f "$probe_exe" ] || { echo "FAIL: no $probe_exe" >&2; exit 1; }

work=$(mktemp -d /tmp/vantorel-wine.XXXXXX)
pids=()
trap wine_cleanup EXIT

wine=$(wine_loader)
if [ -z "$wine" ]; then
  echo "SKIP: Wine is not installed"
  exit $skip
fi
wine_environment

# The display and the sound server come first: Wine's desktop process, started with the prefix,
# keeps the display it found.
step "starting a virtual display, a window manager and a null audio sink"
start_virtual_display 1600x1000x24 || fail "Xvfb did not start"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
timeout 60 pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" --load="module-null-sink sink_name=vantorel" \
  --load="module-always-sink" \
  >"$work/pulse.log" 2>&1 &
pulse=$!
pids+=($pulse)
for _ in $(seq 50); do
  timeout 5 pactl info >/dev/null 2>&1 && break
  sleep 0.2
done
timeout 5 pactl info >/dev/null 2>&1 || { cat "$work/pulse.log"; fail "PulseAudio did not start"; }

step "creating the Wine prefix"
# No font is called "Veranda" under Wine: let it stand for DejaVu Sans.
create_wine_prefix "$wine" <<'EOF'
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Veranda"="DejaVu Sans"
EOF
case $? in
  0) ;;
  77)
    echo "SKIP: Wine cannot start on this machine"
    exit $skip
    ;;
  *) fail "could not write the Wine settings" ;;
esac

step "checking the identifiers the game passes to Windows"
timeout 60 "$wine" "$probe_exe" identifiers || fail "identifiers"

# Runs the game; its exit status lands in the named file.
start_game() {
  local status=$1
  (
    cd "$build" || exit 1
    WINEDEBUG=${VANTOREL_GAME_WINEDEBUG:--all} timeout 200 "$wine" "$exe" >>"$work/game.log" 2>&1
    echo $? >"$status"
  ) &
  pids+=($!)
}

# The probe's console output, without Windows line ends.
probe() { timeout 20 "$wine" "$probe_exe" "$@" | tr -d '\r'; }

wait_for_window() {
  for _ in $(seq 150); do
    probe client >"$work/client.txt" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}

step "first start"
start_game "$work/first.status"
wait_for_window || fail "the window \"$title\" did not appear"
read -r word width height <"$work/client.txt"
echo "client area: ${width} x ${height}"
[ "$word $width $height" = "client 1280 720" ] || fail "client area is ${width} x ${height}, not 1280 x 720"

xwin=$(find_window "$title") || fail "no X window for \"$title\""

step "playing a few seconds on the keyboard"
# What the game plays goes to the null sink; its monitor is recorded while the keys go in. Raw
# samples in 20 ms pieces: every piece is on disk as it comes, and nothing waits on a clean stop of
# the recorder (as a WAV file's length would).
heard=$work/heard.raw rate=48000
timeout 60 parec --device=vantorel.monitor --raw --format=s16le --rate="$rate" --channels=2 \
  --latency-msec=20 >"$heard" 2>"$work/parec.log" &
recorder=$!
pids+=($recorder)
# The keys go in only once the recording runs.
for _ in $(seq 100); do
  [ -s "$heard" ] && break
  sleep 0.1
done
[ -s "$heard" ] || { cat "$work/parec.log" >&2; fail "the sound server's recording did not start"; }
# Typed as a player does, into the focused window. Enter starts a game and the level's announcement
# runs for 1.5 s; then the cursor moves and all three bases fire. Escape is left out: on the title
# it quits.
timeout 10 xdotool windowactivate --sync "$xwin" >/dev/null 2>&1 || timeout 10 xdotool windowfocus "$xwin"
for _ in $(seq 50); do
  [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$xwin" ] && break
  sleep 0.1
done
[ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$xwin" ] || fail "the game's window did not get the focus"
for keys in "Return" "sleep" "Right Right Right Up Up" "1" "Left Left Left Left Up" "2" "Right Right Right" "3" \
  "Down Down 1 2 3" "Up Up Up Left" "1 1 2 2 3 3"; do
  if [ "$keys" = sleep ]; then
    sleep 2
    continue
  fi
  # shellcheck disable=SC2086 # one key name per word
  timeout 10 xdotool key --delay 60 $keys || fail "xdotool could not type $keys"
  sleep 0.4
  [ -f "$work/first.status" ] && fail "the game ended while being played (status $(cat "$work/first.status"))"
done
probe client >/dev/null || fail "the window is gone after playing"

kill -INT "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
if [ -f "$build/sounds/fire.wav" ]; then
  # The level's warning and the interceptors' launches were heard: sounds load and play.
  raw=(-t raw -r "$rate" -e signed -b 16 -c 2)
  peak=$(sox "${raw[@]}" "$heard" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
  echo "loudest sample heard: ${peak:-none} in $(awk -v bytes="$(stat -c %s "$heard")" -v rate="$rate" 'BEGIN { printf "%.2f", bytes / (rate * 4) }') s"
  [ -n "$peak" ] || { cat "$work/parec.log"; fail "nothing was recorded from the sound server"; }
  awk -v peak="$peak" 'BEGIN { exit !(peak > 0.01) }' || fail "the game was silent while firing"
fi

step "looking at the window"
timeout 20 import -display "$DISPLAY" -window "$xwin" "$work/window.png" || fail "no screenshot"
[ -n "${VANTOREL_KEEP_SCREENSHOT:-}" ] && cp "$work/window.png" "$VANTOREL_KEEP_SCREENSHOT"
# The X window is the client area. Under Wine 8 the renderer's resources stop at the missing Tint
# effect, so frames show at most what comes before it; the frame is mostly the black of brush 0 (the
# night sky and an undrawn frame alike), never an uncleared or garbled window.
size=$(identify -format '%w %h' "$work/window.png") || fail "cannot read the screenshot"
[ "$size" = "1280 720" ] || fail "the window's picture is $size, not 1280 720"
lit=$(convert "$work/window.png" -colorspace gray -threshold 0 -format '%[fx:mean]' info:) ||
  fail "cannot measure the screenshot"
echo "share of the frame that is not black: $lit"
awk -v lit="$lit" 'BEGIN { exit !(lit < 0.5) }' || fail "the frame is not mostly black ($lit lit)"

# Waits for a game's exit status file and prints the status; fails when the game (named in $2)
# is still running after a minute.
wait_for_exit() {
  local status=$1 what=$2
  for _ in $(seq 300); do
    [ -f "$status" ] && break
    sleep 0.2
  done
  [ -f "$status" ] || fail "$what did not exit"
  cat "$status"
}

step "second start"
start_game "$work/second.status"
code=$(wait_for_exit "$work/second.status" "the second start") || exit 1
[ "$code" = 0 ] || fail "the second start exited with $code"
probe count >"$work/count.txt" || fail "cannot count the windows"
[ "$(cat "$work/count.txt")" = "windows 1" ] || fail "after a second start: $(cat "$work/count.txt")"
[ -f "$work/first.status" ] && fail "the first game ended on the second start"

step "third start, with the first game minimised"
timeout 10 xdotool windowminimize --sync "$xwin" || fail "cannot minimise the window"
for _ in $(seq 50); do
  [ "$(probe state)" = minimised ] && break
  sleep 0.2
done
[ "$(probe state)" = minimised ] || fail "the window did not minimise"
start_game "$work/third.status"
code=$(wait_for_exit "$work/third.status" "the third start") || exit 1
[ "$code" = 0 ] || fail "the third start exited with $code"
[ "$(probe state)" = restored ] || fail "the third start did not restore the minimised game"
[ "$(probe count)" = "windows 1" ] || fail "after a third start: $(probe count)"
[ -f "$work/first.status" ] && fail "the first game ended on the third start"

step "closing the window"
# As the player does: the window manager asks the window to close.
timeout 10 wmctrl -i -c "$xwin" || fail "cannot close the window"
code=$(wait_for_exit "$work/first.status" "the game, its window closed,") || exit 1
if [ "$code" = 137 ] || [ "$code" = 139 ]; then
  # Wine 8 now and then loses the process to a signal in its own teardown after the game has
  # returned (about one close in six, with or without the game's sound). Said aloud, and one more
  # start and close must then end with 0.
  echo "WARNING: Wine's process teardown ended with signal status $code; closing once more"
  start_game "$work/again.status"
  wait_for_window || fail "the window did not appear again"
  xwin=$(find_window "$title") || fail "no X window for \"$title\" on the second run"
  timeout 10 wmctrl -i -c "$xwin" || fail "cannot close the window"
  code=$(wait_for_exit "$work/again.status" "the game, its window closed,") || exit 1
fi
[ "$code" = 0 ] || fail "the game exited with $code"
echo "wine smoke test ok"
