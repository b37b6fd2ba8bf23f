#!/usr/bin/env bash
# Runs the real game on a private desktop (an X server, with openbox or icewm where a case needs a
# window manager; weston nested in it, or sway headless, for Wayland) and checks what a player would
# see: the window, its sizes, the screens that keys bring up, how it ends.
# Usage: desktop-test.sh CASE PATH-TO-VANTOREL [HELPER]
# With VANTOREL_TEST_SDL_DIR set, the game runs on the libSDL2 in that folder instead of the
# system's (the tests of another SDL version).
set -uo pipefail

case_name=${1:?case}
game=${2:?game}
helper=${3:-}  # what a case needs besides the program under test
title="Zembrik Vantorel Test"
class="D2DZembrikVantorelApp"

for tool in Xvfb xdotool xwininfo xprop import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# The SDL the program runs on, and its version as three numbers ("2 26 5").
if [ -n "${VANTOREL_TEST_SDL_DIR:-}" ]; then
  export LD_LIBRARY_PATH="$VANTOREL_TEST_SDL_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
sdl_library=$(ldd "$game" | awk '$1 == "libSDL2-2.0.so.0" {print $3}')
if [ -n "${VANTOREL_TEST_SDL_DIR:-}" ] && ! [ "$(dirname "$sdl_library")" -ef "$VANTOREL_TEST_SDL_DIR" ]; then
  echo "FAIL: $game loads $sdl_library, not the libSDL2 in $VANTOREL_TEST_SDL_DIR"
  exit 1
fi
# libSDL2-2.0.so.0.MMPP.P names SDL 2.MM.P (2.32.4: 0.3200.4).
sdl_version=$(basename "$(readlink -f "$sdl_library")" | awk -F. '{print 2, int($5 / 100), $6}')
echo "SDL $(echo "$sdl_version" | tr ' ' .): $(readlink -f "$sdl_library")"
sdl_before() { awk -v have="$sdl_version" -v want="$*" 'BEGIN {
  split(have, h, " "); split(want, w, " ")
  for (i = 1; i <= 3; i++) if (h[i] != w[i]) exit !(h[i] < w[i])
  exit 1 }'; }

work=$(mktemp -d)
pids=()
# Every process a started one made, deepest first. A compositor started under a wrapper
# (dbus-run-session) is the wrapper's child: ending only the wrapper would leave it running, and a
# nested compositor whose X server has gone spins a core until it is killed.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
cleanup() {
  local pid left=()
  for pid in "${pids[@]}"; do left+=($(descendants "$pid")); done
  for pid in "${left[@]}" "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  for pid in "${left[@]}"; do
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The game under test: no sound device in CI (SDL's dummy driver lets FAudio make its voices).
export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER=x11  # the private X server, whatever desktop the tests were started from
unset WAYLAND_DISPLAY
# Leaks are checked at exit: the game leaves its state to the system, but reachable; the libraries'
# own leaks are suppressed by name in the programs themselves (platform/core/LibraryLeaks.h).
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
export HOME="$work"  # openbox and friends keep nothing of the user's
# The one-copy channel meets in the runtime directory: a private one, so that no other test's game
# (or a game on this machine) is ever found.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

xvfb_extra=()  # more of Xvfb's options, for a case that needs a server without something
start_x() {
  # Xvfb picks a free display itself and tells its number. It offers no OpenGL (GLX), as an X
  # server without a GPU need not: on a machine with a graphics device the presenter would otherwise
  # try Mesa's software rasteriser and drop it, and once SDL unloads it at exit, memory it keeps for
  # the process's life shows as leaked from a module no longer there, which no suppression can name.
  launch_x "$@" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
}
launch_x() {  # launch_x [SIZE [:NUMBER]]: false when the server does not come up
  : >"$work/display"
  Xvfb ${2:-} -displayfd 3 -screen 0 "${1:-1920x1080}x24" -nolisten tcp -noreset -extension GLX "${xvfb_extra[@]}" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  local server=$!
  pids+=($server)
  echo $server >"$work/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -1 "$work/display")"
}

# start_window_manager NAME COMMAND...: starts it and waits until it announces itself on the root.
start_window_manager() {
  local name=$1
  shift
  command -v "$name" >/dev/null || { echo "skipped: $name is not installed"; exit 77; }
  "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "FAIL: $name did not start"; exit 1
}

start_wm() { start_window_manager openbox openbox --sm-disable; }

# weston with its X11 backend, nested in the private X server: a Wayland desktop with a seat, whose
# window takes the keys xdotool types and passes them to the focused Wayland window. The game is
# then told to use Wayland.
# start_weston [WIDTH HEIGHT]: its output's size, 1600 x 1000 unless given.
nested_window=""
weston_extra=()  # more of weston's options, for a case that needs another output
start_weston() {
  command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit 77; }
  # The pixman renderer: drawing the desktop with OpenGL in software would cost every test running
  # beside this one.
  weston --backend=x11-backend.so --use-pixman --socket=wayland-test --width="${1:-1600}" --height="${2:-1000}" --idle-time=0 \
    "${weston_extra[@]}" >"$work/weston.log" 2>&1 &
  pids+=($!)
  weston_pid=$!
  for _ in $(seq 100); do
    nested_window=$(xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/{print $1; exit}')
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && [ -n "$nested_window" ] && break
    sleep 0.1
  done
  [ -n "$nested_window" ] || { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }
  # The X keyboard focus goes to weston once, before any Wayland window: weston drops its own
  # keyboard focus whenever its X window loses the X focus, and gives it back unreliably.
  xdotool mousemove 800 500 windowfocus --sync "$nested_window" 2>/dev/null
  export WAYLAND_DISPLAY=wayland-test SDL_VIDEODRIVER=wayland
}

# A session bus of the test's own, for a compositor that wants one (mutter, kwin) and the tools that
# talk to it; the game itself is started without it.
bus_address=""
start_session_bus() {
  command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is not installed"; exit 77; }
  dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=3 3>"$work/bus.address" \
    >"$work/bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/bus.address" ] && break
    sleep 0.1
  done
  bus_address=$(head -1 "$work/bus.address")
  [ -n "$bus_address" ] || { echo "FAIL: no session bus"; cat "$work/bus.log"; exit 1; }
}

# Waits for the Wayland socket and the X window (named like $1) of a compositor nested in the
# private X server, gives that window the X keyboard focus and tells the game to use Wayland.
nested_compositor_ready() {
  local name=$1 log=$2
  for _ in $(seq 300); do
    nested_window=$(xwininfo -root -children 2>/dev/null | awk -v name="\"$name" 'index($0, name) {print $1; exit}')
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && [ -n "$nested_window" ] && break
    sleep 0.1
  done
  [ -n "$nested_window" ] || { echo "FAIL: $name did not start"; cat "$log"; exit 1; }
  xdotool mousemove 800 500 windowfocus --sync "$nested_window" 2>/dev/null
  export WAYLAND_DISPLAY=wayland-test SDL_VIDEODRIVER=wayland
}

# GNOME's compositor, mutter, nested in the private X server with a 1600 x 1000 output; Super+F
# makes a window full screen (GNOME leaves that key unbound: its setting is given here).
start_mutter() {
  command -v mutter >/dev/null || { echo "skipped: mutter is not installed"; exit 77; }
  start_session_bus
  mkdir -p "$work/config/glib-2.0/settings"
  printf "[org/gnome/desktop/wm/keybindings]\ntoggle-fullscreen=['<Super>f']\n" >"$work/config/glib-2.0/settings/keyfile"
  DBUS_SESSION_BUS_ADDRESS=$bus_address XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1600x1000 mutter --wayland --nested --no-x11 --wayland-display=wayland-test \
    >"$work/mutter.log" 2>&1 &
  pids+=($!)
  nested_compositor_ready mutter "$work/mutter.log"
}

# KDE's compositor, kwin_wayland, nested in the private X server with a 1600 x 1000 output, drawn
# with QPainter (OpenGL in software would cost every test running beside this one). Debian gives
# its binary the file capability cap_sys_resource, which a process here cannot gain, so that it
# does not start; a copy without it runs the same.
start_kwin() {
  local tool
  for tool in kwin_wayland dbus-send; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  start_session_bus
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  DBUS_SESSION_BUS_ADDRESS=$bus_address KWIN_COMPOSE=Q "$work/kwin_wayland" --x11-display "$DISPLAY" \
    --socket wayland-test --width 1600 --height 1000 >"$work/kwin.log" 2>&1 &
  pids+=($!)
  nested_compositor_ready "KDE Wayland Compositor" "$work/kwin.log"
}

# Runs the JavaScript $1 in kwin, on the game's window as `w` (once per call; kwin prints what it
# says to its log).
kwin_script() {
  printf 'for (const w of workspace.clientList()) if (w.caption === "%s") { %s }\n' "$title" "$1" >"$work/kwin.js"
  local call=(dbus-send --session --dest=org.kde.KWin --print-reply /Scripting)
  DBUS_SESSION_BUS_ADDRESS=$bus_address "${call[@]}" org.kde.kwin.Scripting.unloadScript string:test >/dev/null 2>&1
  DBUS_SESSION_BUS_ADDRESS=$bus_address "${call[@]}" org.kde.kwin.Scripting.loadScript string:"$work/kwin.js" \
    string:test >/dev/null
  DBUS_SESSION_BUS_ADDRESS=$bus_address "${call[@]}" org.kde.kwin.Scripting.start >/dev/null
}
# What kwin says of the game's window: "app_id WIDTHxHEIGHT active minimised full-screen".
kwin_window() {
  local before
  before=$(grep -c '^js: game ' "$work/kwin.log")
  kwin_script 'print("game " + w.desktopFileName + " " + w.frameGeometry.width + "x" + w.frameGeometry.height +
    " " + (workspace.activeClient === w) + " " + w.minimized + " " + w.fullScreen);'
  for _ in $(seq 50); do
    [ "$(grep -c '^js: game ' "$work/kwin.log")" -gt "$before" ] && break
    sleep 0.1
  done
  grep '^js: game ' "$work/kwin.log" | tail -1 | cut -d' ' -f3-
}
# Waits up to 10 s for kwin to say $1 (a pattern) of the game's window.
wait_kwin_window() {
  local said
  for _ in $(seq 20); do
    said=$(kwin_window)
    [[ $said == $1 ]] && return 0
    sleep 0.5
  done
  echo "$said"
  return 1
}

# icewm: a window manager that reads the Motif hints' functions (openbox keeps its maximise button
# whatever they say).
start_icewm() { start_window_manager icewm icewm; }

game_pid=""
start_game() {
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
}

# The game's window id, waiting up to $1 seconds (start-up under the sanitizers takes a while).
wait_window() {
  local limit=${1:-30} id
  for _ in $(seq $((limit * 10))); do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | head -1)
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

client_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

# Exit status of the game, waiting up to $1 seconds; 124 when it is still running.
wait_exit() { wait_pid "$game_pid" "${1:-20}"; }

# Waits up to 20 s for the game to end after $1 (what the player did) and expects status 0.
expect_clean_exit() {
  wait_exit 20
  local status=$?
  [ $status -eq 0 ] && pass "$1 ends the game with status 0" || fail "$1: status $status"
}

# Exit status of process $1, waiting up to $2 seconds (checked every 20 ms); 124 when it still runs.
wait_pid() {
  local pid=$1 limit=${2:-20}
  for _ in $(seq $((limit * 50))); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
    sleep 0.02
  done
  return 124
}

shot() { timeout 30 import -window "$1" "$work/$2.png" 2>/dev/null; }
# Share of the shot's pixels (0..1) near pure red: the title's and the tables' headings.
red_share() {
  convert "$work/$1.png" -fuzz 35% -fill black +opaque "#ff0000" -fill white -opaque "#ff0000" \
    -colorspace gray -format "%[fx:mean]" info:
}
# Share of near-black pixels.
black_share() {
  convert "$work/$1.png" -fuzz 10% -fill white -opaque black -fill black +opaque white \
    -colorspace gray -format "%[fx:mean]" info: 2>/dev/null
}
# Mean brightness of the bottom 4% of the shot, where the battle's ground lies.
ground_level() {
  convert "$work/$1.png" -gravity south -crop 100%x4%+0+0 +repage -colorspace gray -format "%[fx:mean]" info:
}
# Share of near-white pixels in the middle of the shot (between a fifth and four fifths of its height).
white_middle() {
  convert "$work/$1.png" -gravity center -crop 100%x60%+0+0 +repage -fuzz 15% -fill black +opaque white \
    -colorspace gray -format "%[fx:mean]" info:
}
gt() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }

expect_window_basics() {
  local wid=$1 want=$2 size
  size=$(client_size "$wid")
  [ "$size" = "$want" ] && pass "client area $size" || fail "client area $size, wanted $want"
  xprop -id "$wid" WM_CLASS | grep -q "\"$class\"" && pass "window class $class" \
    || fail "window class: $(xprop -id "$wid" WM_CLASS)"
}

# Waits (up to $2 s) for the title or the high-score table: red text on black.
wait_title() {
  local wid=$1 limit=${2:-20}
  for _ in $(seq $((limit * 4))); do
    shot "$wid" title
    if gt "$(red_share title)" 0.003 && gt "$(black_share title)" 0.7; then return 0; fi
    sleep 0.25
  done
  return 1
}

# Ten half-second samples of the game's CPU time, in percent of one core.
cpu_percent() {
  local ticks=$(getconf CLK_TCK) t1 t2
  t1=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  sleep "$1"
  t2=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  awk -v a="$t1" -v b="$t2" -v s="$1" -v t="$ticks" 'BEGIN{printf "%.1f", (b - a) * 100 / (s * t)}'
}

run_window() {
  start_x
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window titled \"$title\""; return; }
  pass "window \"$title\" is shown"
  expect_window_basics "$wid" 1280x720
  xprop -id "$wid" _MOTIF_WM_HINTS | grep -q "0x3, 0x2e" && pass "no maximise offered to the window manager" \
    || fail "motif hints: $(xprop -id "$wid" _MOTIF_WM_HINTS)"
  xprop -id "$wid" WM_NORMAL_HINTS | grep -q "minimum size: 400 by 225" && pass "minimum client 400 x 225 told" \
    || fail "normal hints: $(xprop -id "$wid" WM_NORMAL_HINTS)"
  xprop -id "$wid" WM_NORMAL_HINTS | grep -q "aspect ratio: 16/9" && pass "16:9 aspect told" \
    || fail "aspect not told"
  wait_title "$wid" 30 && pass "red text on black (title or high-score table)" || fail "no title picture"
  kill -0 "$game_pid" 2>/dev/null && pass "still running" || fail "the game ended by itself"
}

run_dpi120() {
  start_x
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	120"
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  expect_window_basics "$wid" 1600x900
  wait_title "$wid" 30 && pass "title drawn at 120 DPI" || fail "no title picture at 120 DPI"
}

run_keys() {
  start_x
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  wait_title "$wid" 30 || fail "no title picture before Enter"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  local before after t0 t1
  before=$(ground_level title)
  t0=$(now_ms)
  xdotool key --window "$wid" Return
  local started=no
  for _ in $(seq 40); do
    shot "$wid" levelstart
    after=$(ground_level levelstart)
    if gt "$after" "$(awk -v b="$before" 'BEGIN{print b + 0.02}')"; then started=yes; break; fi
    sleep 0.05
  done
  t1=$(now_ms)
  [ $started = yes ] && pass "Enter shows the level start over the battle's ground ($((t1 - t0)) ms incl. screenshots)" \
    || fail "no level start after Enter (bottom strip $before -> $after)"
  sleep 0.3
  shot "$wid" beforemenu
  xdotool key --window "$wid" Escape
  sleep 0.6
  shot "$wid" menu
  # The menu's highlighted "RESUME" is white in the middle of the screen, where the level start
  # has only its blue and red lines. (That it is the menu shows again when its QUIT ends the game.)
  gt "$(white_middle menu)" 0.001 && pass "Escape opens the menu (white item over the battle)" \
    || fail "no menu after Escape (white share $(white_middle beforemenu) -> $(white_middle menu))"
  kill -0 "$game_pid" 2>/dev/null && pass "Escape in a game does not quit" || fail "Escape ended the game"
  xdotool key --window "$wid" Down; sleep 0.5
  xdotool key --window "$wid" Down; sleep 0.5
  xdotool key --window "$wid" Return
  expect_clean_exit "QUIT"
}

run_close() {
  start_x
  start_wm
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  if command -v wmctrl >/dev/null; then
    wmctrl -c "$title"
  else
    xdotool windowclose "$wid"
  fi
  expect_clean_exit "close"
}

run_altf4() {
  start_x
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --window "$wid" alt+F4
  expect_clean_exit "Alt+F4"
}

# A private PulseAudio with a null sink, for the game to play into instead of SDL's dummy driver.
pulse_pid=""
start_pulse() {
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || { echo "skipped: PulseAudio is not installed"; exit 77; }
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=vantorel" --load="module-always-sink" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  pids+=("$pulse_pid")
  for _ in $(seq 50); do
    timeout 5 pactl info >/dev/null 2>&1 && break
    sleep 0.2
  done
  timeout 5 pactl info >/dev/null 2>&1 || { echo "FAIL: PulseAudio did not start"; cat "$work/pulse.log"; exit 1; }
  export SDL_AUDIODRIVER=pulseaudio
}

# A sound server that stops answering (SIGSTOP) does not keep the game from ending: each way out
# takes the window off the screen at once and ends the game with status 0. The sound engine waits a
# second for a device that does not close, so "at once" is seen as: gone half a second or more
# before the game ends. Rows: the way out, and how long before it the server stops (s).
run_sound_stopped() {
  start_x
  start_pulse
  local rows=("Esc on the title|1" "QUIT|1" "Alt+F4|0") row way before wid t0 gone ended status
  for row in "${rows[@]}"; do
    way=${row%%|*}
    before=${row#*|}
    start_game
    wid=$(wait_window 60) || { fail "$way: no window"; return; }
    wait_title "$wid" 30 || fail "$way: no title"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    if [ "$way" = QUIT ]; then
      xdotool key --window "$wid" Return; sleep 1
      xdotool key --window "$wid" Escape; sleep 0.6
      xdotool key --window "$wid" Up; sleep 0.5  # from RESUME round to QUIT
    fi
    kill -STOP "$pulse_pid"
    sleep "$before"
    t0=$(now_ms)
    case $way in
      QUIT) xdotool key --window "$wid" Return ;;
      Alt+F4) xdotool key --window "$wid" alt+F4 ;;
      *) xdotool key --window "$wid" Escape ;;
    esac
    gone=""
    status=124
    for _ in $(seq 500); do
      [ -z "$gone" ] && ! xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && gone=$(( $(now_ms) - t0 ))
      if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
      sleep 0.02
    done
    ended=$(( $(now_ms) - t0 ))
    [ $status -eq 124 ] && kill -9 "$game_pid" 2>/dev/null
    [ $status -eq 0 ] && pass "$way with the sound server stopped: status 0 after $ended ms" \
      || fail "$way with the sound server stopped: status $status ($(head -c 300 "$work/game.log"))"
    [ -n "$gone" ] && [ $(( ended - gone )) -ge 500 ] && pass "$way: the window went at once ($gone ms)" \
      || fail "$way: the window went ${gone:-never} ms after, the game ended $ended ms after"
    kill -CONT "$pulse_pid"
  done
  : >"$work/game.log"
}

active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }
same_window() { [ $(( $1 )) -eq $(( $2 )) ]; }

run_second() {
  start_x
  start_wm
  start_game
  local first=$game_pid wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  # Under a window manager the frame is real, and the client area still exactly 1280 x 720.
  expect_window_basics "$wid" 1280x720
  xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q "= 0, 0, 0, 0" && fail "no frame reported by openbox" \
    || pass "framed by the window manager: $(xprop -id "$wid" _NET_FRAME_EXTENTS | cut -d= -f2)"

  # Visible: the second start raises the first and goes.
  local t0 t1
  t0=$(now_ms)
  "$game" >"$work/second.log" 2>&1 &
  local second=$!
  local status=124
  wait_pid $second 15
  status=$?
  t1=$(now_ms)
  [ $status -eq 0 ] && pass "second start exits with status 0 (after $((t1 - t0)) ms)" \
    || { fail "second start: status $status"; kill $second 2>/dev/null; }
  [ "$(xdotool search --name "^${title}\$" | wc -l)" -eq 1 ] && pass "one window only" || fail "more than one window"
  sleep 0.5
  same_window "$(active_window)" "$wid" && pass "the first copy's window is active" \
    || fail "active window $(active_window), wanted $wid"

  # Minimised: the second start restores it.
  xdotool windowminimize --sync "$wid" 2>/dev/null || xdotool windowminimize "$wid"
  for _ in $(seq 50); do xwininfo -id "$wid" | grep -q IsViewable || break; sleep 0.1; done
  xwininfo -id "$wid" | grep -q IsViewable && fail "the window did not minimise"
  "$game" >"$work/third.log" 2>&1 &
  local third=$!
  status=124
  wait_pid $third 15
  status=$?
  [ $status -eq 0 ] && pass "start while minimised exits with status 0" || { fail "third start: status $status"; kill $third 2>/dev/null; }
  local restored=no
  for _ in $(seq 50); do xwininfo -id "$wid" | grep -q IsViewable && { restored=yes; break; }; sleep 0.1; done
  [ $restored = yes ] && pass "the minimised window is restored" || fail "the window stayed minimised"
  sleep 0.5
  same_window "$(active_window)" "$wid" && pass "and is active again" || fail "not active after restore"
  kill -0 "$first" 2>/dev/null && pass "the first copy runs on" || fail "the first copy ended"
  [ "$(xdotool search --name "^${title}\$" | wc -l)" -eq 1 ] && pass "still one window" || fail "more than one window"

  # The same desktop written with its screen number is the same desktop.
  expect_second_start "DISPLAY=$DISPLAY.0" env DISPLAY="$DISPLAY.0" "$game"
  local socket
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'zembrik-vantorel-*' | head -1)
  [ -n "$socket" ] && pass "the channel's socket is in the runtime directory" || fail "no socket in $XDG_RUNTIME_DIR"

  # A copy that crashed leaves its socket file behind; the next start opens its window anyway, and
  # is found by the start after it.
  kill -KILL "$first"
  wait "$first" 2>/dev/null
  [ -S "$socket" ] && pass "a crashed copy's socket file is left" || fail "no socket file left to test with"
  start_game
  local next
  next=$(wait_window 60) && pass "a start after the crash opens its window" || { fail "no window after the crash"; return; }
  expect_second_start "start after the crash" "$game"
  kill -0 "$game_pid" 2>/dev/null && pass "the new copy runs on" || fail "the new copy ended"
}

no_answer_line="vantorel: the game is already running but does not answer; its window was not brought to the front"
# Whether second.log holds exactly that line.
said_no_answer() { [ "$(wc -l <"$work/second.log")" -eq 1 ] && grep -qx "$no_answer_line" "$work/second.log"; }

# Starts the game again and watches it until it ends, at most $1 seconds (then it is killed).
# Sets second_status (124 when it was killed), second_windows (the most game windows seen while it
# ran) and second_ms (how long it ran); its output is in second.log.
watch_second_start() {
  local t0 n second
  "$game" >"$work/second.log" 2>&1 &
  second=$!
  t0=$(now_ms)
  second_windows=1
  second_status=124
  while [ $(( $(now_ms) - t0 )) -lt $(( $1 * 1000 )) ]; do
    n=$(xdotool search --name "^${title}\$" 2>/dev/null | wc -l)
    [ "$n" -gt "$second_windows" ] && second_windows=$n
    if ! kill -0 $second 2>/dev/null; then wait $second; second_status=$?; break; fi
    sleep 0.02
  done
  second_ms=$(( $(now_ms) - t0 ))
  [ $second_status -eq 124 ] && { kill -9 $second 2>/dev/null; wait $second 2>/dev/null; }
}

# Four programs of the player's own that only call the running copy's socket and hang up, without
# end, keep its queue of callers full. A second start must still never open a window of its own:
# it raises the first copy (status 0, in silence) or, having reached none in its while of trying,
# says so in one line and ends with status 1. $1: the connect loop.
run_second_flooded() {
  local loop=$helper
  [ -x "$loop" ] || { fail "no connect loop given"; return; }
  start_x
  start_game
  local first=$game_pid
  wait_window 60 >/dev/null || { fail "no window"; return; }
  local socket loops=() i start reached=0
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'zembrik-vantorel-*' | head -1)
  [ -n "$socket" ] || { fail "no socket in $XDG_RUNTIME_DIR"; return; }
  for i in 1 2 3 4; do
    "$loop" "$socket" 120 >/dev/null 2>&1 &
    loops+=($!)
    pids+=($!)
  done
  sleep 0.5
  for start in 1 2 3 4 5; do
    watch_second_start 20  # the second start tries for seconds, not tens of them
    [ "$second_windows" -eq 1 ] && pass "start $start under the callers: no second window" \
      || fail "start $start: $second_windows windows"
    if [ $second_status -eq 0 ] && [ ! -s "$work/second.log" ]; then
      reached=$((reached + 1))
    elif [ $second_status -ne 1 ] || ! said_no_answer; then
      fail "start $start: status $second_status, output: $(head -c 300 "$work/second.log")"
    fi
  done
  echo "measured: $reached of 5 second starts reached the first copy through four connect loops"
  # A first copy that takes no calls at all (stopped), its queue full: the start gives up with its line.
  kill -STOP "$first"
  sleep 0.5
  watch_second_start 20
  kill -CONT "$first"
  [ $second_status -eq 1 ] && said_no_answer && pass "a stopped first copy: one line, status 1" \
    || fail "a stopped first copy: status $second_status, output: $(head -c 300 "$work/second.log")"
  [ "$second_windows" -eq 1 ] && pass "and no second window" || fail "$second_windows windows"
  kill "${loops[@]}" 2>/dev/null
  kill -0 "$first" 2>/dev/null && pass "the first copy runs on" || fail "the first copy ended"
}

# A first copy that stops answering while its line is free (stopped with SIGSTOP, as a hang or a
# frame that does not end would leave it): the second start is let in, gets no answer, and ends
# within its bounded wait with the line and status 1, never with a window of its own. A copy that
# goes on within that wait is raised as ever.
run_second_stopped() {
  start_x
  start_wm
  start_game
  local first=$game_pid wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  kill -STOP "$first"
  watch_second_start 30
  kill -CONT "$first"
  [ $second_status -eq 1 ] && said_no_answer && pass "a stopped first copy: one line, status 1, after $second_ms ms" \
    || fail "a stopped first copy: status $second_status, output: $(head -c 300 "$work/second.log")"
  [ "$second_ms" -lt 15000 ] && pass "ended within 15 s" || fail "took $second_ms ms"
  [ "$second_windows" -eq 1 ] && pass "and no second window" || fail "$second_windows windows"

  # Stopped for a second only, within the second start's wait: it is answered, and the first
  # window comes to the front.
  xdotool windowminimize "$wid"
  for _ in $(seq 50); do xwininfo -id "$wid" | grep -q IsViewable || break; sleep 0.1; done
  local resume
  kill -STOP "$first"
  (sleep 1; kill -CONT "$first") &
  resume=$!
  pids+=($resume)
  watch_second_start 30
  wait $resume
  [ $second_status -eq 0 ] && [ ! -s "$work/second.log" ] && pass "a copy stopped for a second: status 0, in silence" \
    || fail "a copy stopped for a second: status $second_status, output: $(head -c 300 "$work/second.log")"
  local restored=no
  for _ in $(seq 50); do xwininfo -id "$wid" | grep -q IsViewable && { restored=yes; break; }; sleep 0.1; done
  [ $restored = yes ] && pass "and its window is restored" || fail "the window stayed minimised"
  [ "$second_windows" -eq 1 ] && pass "and no second window" || fail "$second_windows windows"
  kill -0 "$first" 2>/dev/null && pass "the first copy runs on" || fail "the first copy ended"
}

# Starts "$@" as a second copy: it must end with status 0 within 15 s and leave one game window.
expect_second_start() {
  local what=$1 status=124 pid
  shift
  "$@" >"$work/again.log" 2>&1 &
  pid=$!
  wait_pid $pid 15
  status=$?
  [ $status -eq 0 ] && pass "$what: exits with status 0" || { fail "$what: status $status"; kill $pid 2>/dev/null; }
  [ "$(xdotool search --name "^${title}\$" | wc -l)" -eq 1 ] && pass "$what: one window only" \
    || fail "$what: more than one window"
}

# Starts the game in the environment "$@" sets; it must end by itself with status 1 within 30 s,
# with one line on stderr matching $1 and no window.
expect_start_failure() {
  local want=$1 status=124 pid lines
  shift
  env "$@" "$game" >"$work/fail.out" 2>"$work/fail.err" &
  pid=$!
  wait_pid $pid 30
  status=$?
  [ $status -eq 124 ] && kill $pid 2>/dev/null
  lines=$(wc -l <"$work/fail.err")
  [ $status -eq 1 ] && pass "$*: status 1" || fail "$*: status $status"
  if [ "$lines" -eq 1 ] && grep -Eq "$want" "$work/fail.err"; then
    pass "$*: one line on stderr: $(cat "$work/fail.err")"
  else
    fail "$*: stderr should be one line like \"$want\", was: $(cat "$work/fail.err")"
  fi
  [ -z "$(xdotool search --name "^${title}\$" 2>/dev/null)" ] && pass "$*: no window" || fail "$*: a window opened"
}

# Every start that cannot go on says why in one line and ends with status 1.
run_startfail() {
  start_x
  # The leak checker's note of the libraries' suppressed leaks is not the game's output.
  export LSAN_OPTIONS=print_suppressions=0
  expect_start_failure '^no audio output device$' SDL_AUDIODRIVER=vantorel-no-such-driver
  expect_start_failure '^vantorel: no desktop to open a window on: ' DISPLAY=:65000
}

# The leak checker, through a program linked as the game is ($game is that probe here). A program
# that leaks nothing of its own passes, and every leak of ours is reported, whatever D-Bus does:
# with no session bus address (libdbus then starts a bus for the X display where dbus-x11 is
# installed, and fails where it is not), with an address where no bus listens, and with a bus.
run_leaks() {
  start_x
  command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is not installed"; exit 77; }
  export LSAN_OPTIONS=print_suppressions=0
  dbus-daemon --session --nofork --address="unix:path=$work/bus" >"$work/dbus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -S "$work/bus" ] && break
    sleep 0.1
  done
  [ -S "$work/bus" ] || { fail "the private session bus did not start"; cat "$work/dbus.log"; return; }
  local bus status
  for bus in unset "unix:path=$work/no-bus" "unix:path=$work/bus"; do
    local with=(env DBUS_SESSION_BUS_ADDRESS="$bus")
    [ "$bus" = unset ] && with=(env -u DBUS_SESSION_BUS_ADDRESS)
    "${with[@]}" "$game" >"$work/clean.log" 2>&1
    status=$?
    if [ $status -eq 0 ] && ! grep -q "LeakSanitizer" "$work/clean.log"; then
      pass "session bus $bus: no leak reported where the program loses nothing"
    else
      fail "session bus $bus: clean run: status $status"; cat "$work/clean.log"
    fi
    local probe function
    for probe in leak:loseABlockOfOurOwn fontconfig-leak:loseAPatternOfOurOwn; do
      function=${probe#*:}
      "${with[@]}" "$game" "${probe%%:*}" >"$work/leak.log" 2>&1
      status=$?
      if [ $status -ne 0 ] && grep -q "LeakSanitizer: detected memory leaks" "$work/leak.log" &&
         grep -q "in $function" "$work/leak.log"; then
        pass "session bus $bus: $function's leak is reported (status $status)"
      else
        fail "session bus $bus: $function's leak was not reported: status $status"; cat "$work/leak.log"
      fi
    done
  done
}

# Client sizes after a resize settle: 16:9 within a pixel of rounding, and at least 400 x 225.
check_shape() {
  local wid=$1 what=$2 size w h
  sleep 1.0
  size=$(client_size "$wid")
  w=${size%x*}
  h=${size#*x}
  if [ "$w" -ge 400 ] && [ "$h" -ge 225 ] && [ $(( w * 9 - h * 16 )) -le 16 ] && [ $(( h * 16 - w * 9 )) -le 16 ]; then
    pass "$what: client $size"
  else
    fail "$what: client $size is not 16:9 of at least 400 x 225"
  fi
}

run_resize() {
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  xdotool windowsize "$wid" 1000 700
  check_shape "$wid" "wider and taller"
  xdotool windowsize "$wid" 1200 400
  check_shape "$wid" "wide and flat"
  xdotool windowsize "$wid" 200 100
  check_shape "$wid" "too small"
  xdotool windowsize "$wid" 1600 900
  check_shape "$wid" "back to a large size"
  kill -0 "$game_pid" 2>/dev/null && pass "still running after the resizes" || fail "the game ended"
  shot "$wid" resized
  gt "$(red_share resized)" 0.001 && pass "still drawing after the resizes" || fail "nothing drawn after resizing"
}

run_resize_wm() {
  start_x
  start_wm
  start_game
  run_resize
  # The frame has no maximise: a window manager that offers it anyway does not get it.
  if command -v wmctrl >/dev/null; then
    wmctrl -r "$title" -b add,maximized_vert,maximized_horz
    sleep 1.0
    local wid
    wid=$(wait_window 10)
    xprop -id "$wid" _NET_WM_STATE | grep -q MAXIMIZED && fail "the window took a maximise" \
      || pass "maximising is refused"
    check_shape "$wid" "after the refused maximise"
  fi
}
run_resize_nowm() { start_x; start_game; run_resize; }

run_measure() {
  start_x
  local t0 t1 wid
  t0=$(now_ms)
  start_game
  # Polled as fast as the tools go: the window, then its first red pixels.
  local shown=no
  for _ in $(seq 3000); do
    wid=$(xdotool search --name "^${title}\$" 2>/dev/null | head -1)
    if [ -n "$wid" ] && import -window "$wid" "$work/first.png" 2>/dev/null && gt "$(red_share first)" 0.003; then
      shown=yes
      break
    fi
  done
  t1=$(now_ms)
  [ $shown = yes ] || { fail "no title"; return; }
  echo "measured: start to first title frame on screen: $((t1 - t0)) ms (within one screenshot of it)"
  sleep 2
  echo "measured: CPU on the title: $(cpu_percent 5)% of one core"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --window "$wid" Return
  sleep 2
  # A busy battle: fire from all three bases while sweeping the cross-hair.
  (
    for _ in $(seq 40); do
      xdotool key --window "$wid" 1 2 3
      xdotool keydown --window "$wid" Left; sleep 0.05; xdotool keyup --window "$wid" Left
      xdotool key --window "$wid" 1 2 3
      xdotool keydown --window "$wid" Right; sleep 0.05; xdotool keyup --window "$wid" Right
    done
  ) &
  local keys=$!
  sleep 1
  echo "measured: CPU in a busy battle: $(cpu_percent 5)% of one core"
  wait $keys
  pass "measurements taken"
}

# Screens smaller than the game's window, with and without a window manager, and one where it just
# fits: the window opens on the screen (only the frame's side borders may hang off the edges, as a
# maximised window's do), and where it fits its client area is the full 1280 x 720.
run_small_screen() {
  local row screen manager want wid x y w h extents left
  for row in "1024x600 none -" "1024x600 openbox -" "1366x768 openbox 1280x720"; do
    read -r screen manager want <<<"$row"
    start_x "$screen"
    [ "$manager" = openbox ] && start_wm
    local manager_pid=${pids[-1]}
    start_game
    wid=$(wait_window 60) || { fail "$screen, $manager: no window"; return; }
    read -r x y <<<"$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')"
    read -r w h <<<"$(client_size "$wid" | tr x ' ')"
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    left=${extents%% *}
    left=${left:-0}
    if [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $((${screen%x*} + left)) ] && [ $((y + h)) -le "${screen#*x}" ]; then
      pass "$screen, window manager $manager: client ${w}x${h} at $x,$y is on the screen"
    else
      fail "$screen, window manager $manager: client ${w}x${h} at $x,$y (frame ${extents:-none}) runs off the screen"
    fi
    [ "$want" = - ] || { [ "${w}x${h}" = "$want" ] && pass "$screen: the full $want" || fail "$screen: ${w}x${h}, not $want"; }
    wait_title "$wid" 30 && pass "$screen: the title is drawn" || fail "$screen: no title"
    kill "$game_pid"; wait "$game_pid" 2>/dev/null
    [ "$manager" = openbox ] && kill "$manager_pid"
    kill "$(cat "$work/xvfb.pid")"; wait "$(cat "$work/xvfb.pid")" 2>/dev/null
    : >"$work/display"
  done
  : >"$work/game.log"
}

# weston's default-sized output, smaller than the game's window: the whole window fits it, the
# battle's ground at the bottom of the client area included.
run_wayland_small() {
  start_x
  start_weston 1024 600
  start_game
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  xdotool key Return
  nested_shows levelstart 30 ground_at_the_bottom && pass "the battle's ground shows at the bottom of the output" \
    || fail "no ground at the bottom of the output (yellow share there $(bottom_yellow levelstart))"
}
# Share of yellow in the bottom 3% of shot $1.
bottom_yellow() {
  convert "$work/$1.png" -gravity south -crop 100%x3%+0+0 +repage -fuzz 20% -fill white -opaque "#ffff00" \
    -fill black +opaque white -colorspace gray -format "%[fx:mean]" info:
}
ground_at_the_bottom() { gt "$(bottom_yellow levelstart)" 0.5; }

# The game's lines on stderr and stdout, and whether they are exactly one line matching $1.
one_line() { [ "$(wc -l <"$work/game.log")" -eq 1 ] && grep -qE "$1" "$work/game.log"; }

# The desktop goes away under the game: it ends by itself within two seconds, with one line and
# status 1, not a signal, a hang or a spin in its exit path (three times: the old faults came and went).
run_xgone() {
  local round status t0
  for round in 1 2 3; do
    start_x
    start_game
    wait_window 60 >/dev/null || { fail "round $round: no window"; return; }
    sleep 0.5
    t0=$(now_ms)
    kill -9 "$(cat "$work/xvfb.pid")"
    wait_exit 2
    status=$?
    [ $status -eq 1 ] && pass "round $round: the lost X server ends the game with status 1 ($(( $(now_ms) - t0 )) ms)" \
      || { fail "round $round: status $status after the X server went"; kill -9 "$game_pid" 2>/dev/null; }
    one_line "^vantorel: lost the connection to the desktop \(X display :[0-9]+\)$" && pass "round $round: one line on stderr" \
      || fail "round $round: output: $(cat "$work/game.log")"
    : >"$work/display"
  done
  : >"$work/game.log"
}

run_wayland_gone() {
  start_x
  start_weston
  start_game
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  kill -0 "$game_pid" 2>/dev/null || { fail "the game ended on weston: $(cat "$work/game.log")"; return; }
  kill -9 "$weston_pid"
  wait_exit 2
  local status=$?
  [ $status -eq 1 ] && pass "the lost compositor ends the game with status 1" \
    || { fail "status $status after the compositor went"; kill -9 "$game_pid" 2>/dev/null; }
  one_line "^vantorel: lost the connection to the desktop \(Wayland display wayland-test\)$" && pass "one line on stderr" \
    || fail "output: $(cat "$work/game.log")"
  : >"$work/game.log"
}

# The desktop goes away at every moment of the start and the first frames: round r of R kills it
# 500 u² ms after the game's start, u at random in [r/R, (r+1)/R), so that the rounds lie densest
# over the first tens of milliseconds, where the libraries start, and still reach half a second. The
# game must end by itself, with status 1 and one line of its own (the desktop lost, or none to open a
# window on): never a hang, a spin, a crash or a library's own lines. Each round names its delay.
sweep_rounds=32
gone_sweep_round() {  # gone_sweep_round ROUND DESKTOP-PID
  local round=$1 desktop=$2 delay status t0 spent
  delay=$(awk -v r="$round" -v n="$sweep_rounds" -v j="$RANDOM" 'BEGIN{u = (r + j / 32768) / n; printf "%d", 500 * u * u}')
  $sweep_start
  sleep "$(awk -v d="$delay" 'BEGIN{printf "%.3f", d / 1000}')"
  kill -9 "$desktop"
  t0=$(now_ms)
  wait "$desktop" 2>/dev/null  # gone at once; and the shell says nothing of it
  wait_exit 10
  status=$?
  spent=$(( $(now_ms) - t0 ))
  [ $status -eq 124 ] && kill -9 "$game_pid" 2>/dev/null
  if [ $status -eq 1 ] && one_line "$sweep_lines"; then
    sweep_ended=$((sweep_ended + 1))
    [ $spent -gt "$sweep_slowest" ] && sweep_slowest=$spent
    grep -q "no desktop to open" "$work/game.log" && sweep_refused=$((sweep_refused + 1))
  else
    fail "desktop gone ${delay} ms after the start: status $status after $spent ms, output: $(head -c 300 "$work/game.log")"
  fi
  : >"$work/game.log"
}
sweep_report() {
  echo "measured: $sweep_ended of $sweep_rounds rounds ended with their line and status 1, $sweep_refused of them" \
    "before a window could be opened; the slowest ended ${sweep_slowest} ms after the desktop went"
  [ "$sweep_ended" -eq "$sweep_rounds" ] && pass "every round ended with one line of the game's and status 1"
}
sweep_ended=0 sweep_refused=0 sweep_slowest=0 sweep_start=start_game
sweep_lines="^vantorel: (lost the connection to the desktop \((X display :[0-9]+|Wayland display wayland-[0-9a-z]+)\)|no desktop to open a window on: .+)\$"

# Each round's X server has a display number of its own, drawn from a range that servers choosing
# the lowest free number never reach: once it is killed, no other test's server takes that number
# before the game pointed at it has tried to connect. The killed server's socket file is removed.
run_xgone_sweep() {
  export LSAN_OPTIONS=print_suppressions=0  # the leak checker's note is not the game's output
  local round try number
  for round in $(seq 0 $((sweep_rounds - 1))); do
    for try in 1 2 3 4 5; do
      number=$((1000 + RANDOM % 29000))
      [ -e "/tmp/.X11-unix/X$number" ] && continue
      launch_x 1920x1080 ":$number" && break
    done
    [ "${DISPLAY:-}" = ":$number" ] || { fail "no X server of its own for round $round"; cat "$work/xvfb.log"; return; }
    gone_sweep_round "$round" "$(cat "$work/xvfb.pid")"
    rm -f "/tmp/.X11-unix/X$number"
  done
  sweep_report
}

# sway decorates windows itself: SDL makes them without libdecor, and waits for their first
# configure in a loop of its own.
start_game_on_sway() {
  "${as_desktop_user[@]}" "$desktop_user_game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
}
run_sway_gone_sweep() {
  export LSAN_OPTIONS=print_suppressions=0
  sweep_start=start_game_on_sway
  local round
  for round in $(seq 0 $((sweep_rounds - 1))); do
    start_sway
    gone_sweep_round "$round" "$sway_pid"
  done
  sweep_report
}

run_wayland_gone_sweep() {
  export LSAN_OPTIONS=print_suppressions=0
  start_x
  local round
  for round in $(seq 0 $((sweep_rounds - 1))); do
    rm -f "$XDG_RUNTIME_DIR/wayland-test"  # the socket of the weston killed before
    start_weston
    gone_sweep_round "$round" "$weston_pid"
  done
  sweep_report
}

# No desktop to show a window on: one line naming why, status 1, at once. Each row: the
# environment changes, then the reason expected.
run_nodesktop() {
  start_x
  export LSAN_OPTIONS=print_suppressions=0  # the leak checker's note is not the game's output
  local unused=$(( $(head -1 "$work/display") + 1000 ))
  local rows=(
    "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER|neither DISPLAY nor WAYLAND_DISPLAY is set"
    "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:$unused|cannot open X display :$unused"
    "-u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR=$work|cannot open Wayland display wayland-none"
    "SDL_VIDEODRIVER=offscreen|SDL's offscreen video driver shows nothing"
    "SDL_VIDEODRIVER=dummy|SDL's dummy video driver shows nothing"
  )
  local row changes reason status
  for row in "${rows[@]}"; do
    changes=${row%%|*}
    reason=${row#*|}
    # shellcheck disable=SC2086
    timeout 20 env $changes "$game" >"$work/game.log" 2>&1
    status=$?
    [ $status -eq 1 ] && one_line "^vantorel: no desktop to open a window on: ${reason}\$" \
      && pass "$reason: one line, status 1" || fail "$reason: status $status, output: $(cat "$work/game.log")"
  done
  : >"$work/game.log"
}

# Shots of the nested compositor's window, $2 seconds at most, until the command $3... holds for shot $1.
nested_shows() {
  local name=$1 limit=$2 until
  shift 2
  until=$(( $(now_ms) + limit * 1000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    shot "$nested_window" "$name"
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
title_shown() { gt "$(red_share title)" 0.002; }
# The battle's yellow ground, wherever weston put the window.
yellow_share() {
  convert "$work/$1.png" -fuzz 20% -fill white -opaque "#ffff00" -fill black +opaque white \
    -colorspace gray -format "%[fx:mean]" info:
}
ground_shown() { gt "$(yellow_share levelstart)" 0.01; }
menu_shown() { gt "$(white_middle menu)" 0.001; }

# Where the game's client area lies in a shot of a desktop whose background is not black: the box
# of the shot's pure black pixels (the title's and the high-score table's edges are black), specks
# of the desktop's own left out, as "x y width height".
black_box() {
  convert "$work/$1.png" -fill white -opaque black -fill black +opaque white -morphology Open Square:2 -trim \
    -format "%X %Y %w %h" info: 2>/dev/null | tr -d '+'
}
black_size() { local x y w h; read -r x y w h <<<"$(black_box "$1")"; echo "${w}x${h}"; }
# Waits up to $3 s for the game's client area in shots of window $1 to be $2 (WIDTHxHEIGHT).
wait_black_size() {
  local until=$(( $(now_ms) + $3 * 1000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    shot "$1" sized
    [ "$(black_size sized)" = "$2" ] && return 0
    sleep 0.2
  done
  return 1
}

# A click where the pointer arrives from elsewhere, as a hand moves it: a nested compositor follows
# the pointer only once it has entered its window, and acts on motion, not on a pointer just put
# somewhere. The private X server's far corner lies outside every nested desktop.
click_at() {
  xdotool mousemove 1910 1070; sleep 0.1
  xdotool mousemove $(($1 - 40)) $(($2 + 30)); sleep 0.1
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool click "${3:-1}"
}

# libdecor's frame (weston and mutter leave frames to the client) offers a maximise button and a
# double click on its title bar: the game's frame has no maximise, so either comes back to the
# window's own size at once (round after round: the refusal once raced weston's own state).
refuse_libdecor_maximise() {
  local window=$1 x y w h round
  for round in 1 2 3; do
    shot "$window" framed
    read -r x y w h <<<"$(black_box framed)"
    # The title bar is 24 pixels tall above the client area; its maximise button 48 in from the right.
    if [ "$round" = 2 ]; then
      click_at $((x + w / 2)) $((y - 12)); xdotool click 1
      what="a double click on the title bar"
    else
      click_at $((x + w - 48)) $((y - 12))
      what="the frame's maximise button"
    fi
    sleep 1
    wait_black_size "$window" "${w}x${h}" 10 && pass "round $round: $what leaves the window at ${w}x${h}" \
      || fail "round $round: $what left the window at $(black_size sized), not ${w}x${h}"
  done
}

# The game with its Wayland requests and events logged to protocol.log: what it asked of the
# compositor can be read back, and it answers a little later, as on a busy machine.
start_game_logging_protocol() {
  WAYLAND_DEBUG=1 "$game" >"$work/game.log" 2>"$work/protocol.log" &
  game_pid=$!
  pids+=("$game_pid")
}

# On weston the frame's maximise never takes.
run_wayland_maximize() {
  start_x
  start_weston
  start_game_logging_protocol
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  [ "$(black_size title)" = 1280x720 ] && pass "the client area is 1280x720" || fail "client area $(black_size title)"
  refuse_libdecor_maximise "$nested_window"
  local asked
  asked=$(grep -c 'xdg_toplevel@[0-9]*\.set_maximized()' "$work/protocol.log")
  [ "$asked" -eq 3 ] && pass "the frame asked to maximise 3 times" || fail "the frame asked to maximise $asked times, not 3"
  kill -0 "$game_pid" 2>/dev/null && pass "still running" || fail "the game ended"
}

# The game on a Wayland desktop: its window and title, keys, the menu's QUIT with status 0.
run_wayland() {
  start_x
  start_weston
  start_game
  nested_shows title 60 title_shown && pass "the title is shown on weston" \
    || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  expect_no_opengl
  play_and_quit weston
}

# On the nested desktop $1, typed into its window: Enter starts a game, Escape opens the menu, and
# its QUIT ends the game with status 0.
play_and_quit() {
  xdotool key Return
  nested_shows levelstart 30 ground_shown && pass "Enter starts a game on $1" \
    || fail "no level start after Enter on $1 (yellow share $(yellow_share levelstart))"
  sleep 0.5
  xdotool key Escape
  nested_shows menu 30 menu_shown && pass "Escape opens the menu on $1" || fail "no menu after Escape on $1"
  sleep 0.5
  # Up from RESUME wraps round to QUIT: one move, which the menu's repeat delay cannot swallow
  # when a loaded machine hands the keys over together.
  xdotool key Up; sleep 0.5
  xdotool key Return
  expect_clean_exit "QUIT on $1"
}

# The app_id the game gave its window, from its logged requests.
expect_app_id_asked() {
  grep -q 'xdg_toplevel@[0-9]*\.set_app_id("example\.zembrik\.vantorel")' "$work/protocol.log" \
    && pass "the window's app_id is the desktop entry's id" \
    || fail "app_id: $(grep -o 'set_app_id([^)]*)' "$work/protocol.log" | head -1)"
}

# A second start on desktop $1 while the first runs ("$game", or the command $2...): status 0,
# nothing printed, the first copy runs on.
expect_quiet_second_start() {
  local where=$1
  shift
  [ $# -gt 0 ] || set -- "$game"
  "$@" >"$work/second.log" 2>&1 &
  local second=$! status
  wait_pid $second 30
  status=$?
  [ $status -eq 0 ] && pass "a second start on $where ends with status 0" || { fail "second start on $where: status $status"; kill $second 2>/dev/null; }
  [ -s "$work/second.log" ] && fail "the second start printed: $(cat "$work/second.log")" || pass "and prints nothing"
  kill -0 "$game_pid" 2>/dev/null && pass "the first copy runs on" || fail "the first copy ended"
}

# GNOME's compositor: the window and its app_id, no maximise (its key and libdecor's frame), a
# 16:9 resize with its keyboard resizing, full screen and back, a second start, keys and QUIT.
run_mutter() {
  start_x
  start_mutter
  start_game_logging_protocol
  nested_shows title 60 title_shown && pass "the title is shown on mutter" \
    || { fail "no title on mutter: $(cat "$work/game.log")"; return; }
  wait_black_size "$nested_window" 1280x720 10 && pass "the client area is 1280x720" || fail "client area $(black_size sized)"
  expect_app_id_asked
  click_at 800 500
  xdotool key super+Up
  sleep 1
  wait_black_size "$nested_window" 1280x720 10 && pass "Super+Up leaves the window at 1280x720" \
    || fail "Super+Up left the window at $(black_size sized)"
  refuse_libdecor_maximise "$nested_window"
  # Alt+F8 resizes with the arrow keys until Return.
  xdotool key alt+F8; sleep 0.5
  for _ in $(seq 12); do xdotool key Right; sleep 0.05; done
  for _ in $(seq 3); do xdotool key Up; sleep 0.05; done
  xdotool key Return
  local size
  wait_sixteen_by_nine "$nested_window" 10
  size=$(black_size sized)
  expect_sixteen_by_nine "mutter's keyboard resize" "$size"
  xdotool key super+f
  nested_shows fullscreen 10 covers_the_output && pass "Super+F makes the window full screen" \
    || fail "not full screen after Super+F (black share $(black_share fullscreen))"
  xdotool key super+f
  # The window's 16:9 size again, within the pixel that rounding to 16:9 leaves open.
  local until=$(( $(now_ms) + 10000 )) back=""
  while [ "$(now_ms)" -lt "$until" ]; do
    shot "$nested_window" sized
    back=$(black_size sized)
    new_sixteen_by_nine "$back" && within_a_pixel "$back" "$size" && break
    sleep 0.2
  done
  new_sixteen_by_nine "$back" && within_a_pixel "$back" "$size" && pass "and Super+F again brings back $back" \
    || fail "back from full screen: $back, not $size"
  raise_through_a_launcher
  play_and_quit mutter
}

# mutter raises a window only for a token of a launcher the user just used (GNOME's dock gives the
# program it starts one): the launcher's stand-in ($helper) takes the focus with a window of its
# own, and hands out a token for a key pressed in it; the second start, given it, raises the first
# copy, which then takes the keys (the next Enter starts a game in it, not in the launcher).
raise_through_a_launcher() {
  [ -n "$helper" ] || { fail "no launcher given"; return; }
  "$helper" >"$work/token" 2>"$work/launcher.log" &
  local launcher=$!
  pids+=("$launcher")
  sleep 1
  xdotool key space
  for _ in $(seq 100); do
    [ -s "$work/token" ] && break
    xdotool key space; sleep 0.1
  done
  [ -s "$work/token" ] || { fail "no token from the launcher: $(cat "$work/launcher.log")"; return; }
  shot "$nested_window" unfocused
  local before
  before=$(title_bar_colour unfocused)
  XDG_ACTIVATION_TOKEN=$(head -1 "$work/token") expect_quiet_second_start mutter
  nested_shows focused 10 title_bar_focused && pass "the first copy's frame shows it focused again" \
    || fail "the first copy's title bar stayed $(title_bar_colour focused) (unfocused it was $before)"
}
# The colour of libdecor's title bar in shot $1, just left of the game's client area's top left:
# its focused colour is #080706, its unfocused one #303030.
title_bar_colour() {
  local x y w h
  read -r x y w h <<<"$(black_box "$1")"
  convert "$work/$1.png" -format "%[hex:p{$((x + 8)),$((y - 12))}]" info: 2>/dev/null
}
title_bar_focused() { [ "$(title_bar_colour focused)" = 080706 ]; }
covers_the_output() { gt "$(black_share fullscreen)" 0.9; }

# Whether a client size WIDTHxHEIGHT keeps 16:9 within a pixel of rounding and is other than 1280 x 720.
new_sixteen_by_nine() {
  local w=${1%x*} h=${1#*x}
  [ "$1" != 1280x720 ] && [ "$w" -ge 400 ] && [ $(( w * 9 - h * 16 )) -le 16 ] && [ $(( h * 16 - w * 9 )) -le 16 ]
}
# Whether sizes $1 and $2 (WIDTHxHEIGHT) differ by at most a pixel each way.
within_a_pixel() {
  local dw=$(( ${1%x*} - ${2%x*} )) dh=$(( ${1#*x} - ${2#*x} ))
  [ "${dw#-}" -le 1 ] && [ "${dh#-}" -le 1 ]
}
expect_sixteen_by_nine() { new_sixteen_by_nine "$2" && pass "$1: client $2, 16:9" || fail "$1: client $2 is not a new 16:9 size"; }
# Waits up to $2 s for the game's client area in shots of window $1 to settle at a new 16:9 size.
wait_sixteen_by_nine() {
  local until=$(( $(now_ms) + $2 * 1000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    shot "$1" sized
    new_sixteen_by_nine "$(black_size sized)" && return 0
    sleep 0.2
  done
  return 1
}

# KDE's compositor, driven and read through its scripting: the window and its app_id, no maximise
# (its key and its call), a resize kept 16:9, full screen and back, a second start that restores
# and raises the minimised first copy, keys and QUIT.
run_kwin() {
  start_x
  start_kwin
  start_game
  nested_shows title 60 title_shown && pass "the title is shown on kwin" \
    || { fail "no title on kwin: $(cat "$work/game.log")"; return; }
  local said
  said=$(wait_kwin_window "example.zembrik.vantorel 1280x720 true false false") \
    && pass "kwin shows the window at 1280x720, active, its app_id the desktop entry's id" || fail "kwin says: $said"
  click_at 800 500
  xdotool key super+Prior
  sleep 1
  said=$(wait_kwin_window "* 1280x720 *") && pass "Meta+PgUp leaves the window at 1280x720" || fail "after Meta+PgUp: $said"
  kwin_script 'w.setMaximize(true, true);'
  sleep 1
  said=$(wait_kwin_window "* 1280x720 *") && pass "kwin's maximise leaves the window at 1280x720" || fail "after maximise: $said"
  kwin_script 'w.frameGeometry = {x: w.x, y: w.y, width: 1000, height: 700};'
  said=$(wait_kwin_window "* 1000x562 *") && pass "a resize to 1000x700 ends at 1000x562" || fail "after a resize to 1000x700: $said"
  kwin_script 'w.fullScreen = true;'
  said=$(wait_kwin_window "* 1600x1000 * true") && pass "full screen fills the output" || fail "full screen: $said"
  kwin_script 'w.fullScreen = false;'
  said=$(wait_kwin_window "* 1000x562 * false") && pass "and leaving it brings back 1000x562" || fail "back from full screen: $said"
  kwin_script 'w.minimized = true;'
  said=$(wait_kwin_window "* false true *") || fail "the window did not minimise: $said"
  expect_quiet_second_start kwin
  said=$(wait_kwin_window "* true false false") && pass "the second start restored and raised the first copy" \
    || fail "after the second start: $said"
  play_and_quit kwin
}

# The game shows shared memory on Wayland: no OpenGL library or graphics driver is loaded for it,
# and the stand-in Vulkan loader that keeps SDL before 2.30 from loading OpenGL only on those.
expect_no_opengl() {
  local loaded
  loaded=$(grep -oE '/[^ ]*(libEGL|libGL|libGLESv2|_dri|libLLVM)[^ /]*\.so[^ ]*' "/proc/$game_pid/maps" 2>/dev/null | sort -u)
  [ -z "$loaded" ] && pass "no OpenGL loaded" || fail "OpenGL loaded: $(echo $loaded)"
  local stand_in=no
  grep -q 'vantorel-vulkan-stand-in' "/proc/$game_pid/maps" 2>/dev/null && stand_in=yes
  local wanted=no
  sdl_before 2 30 0 && wanted=yes
  [ $stand_in = $wanted ] && pass "stand-in Vulkan loader loaded: $stand_in" \
    || fail "stand-in Vulkan loader loaded: $stand_in, on SDL $sdl_version"
}

# Alt+F4 on Wayland closes the window through the game's own system keys; a second start leaves
# the first the only copy and ends with status 0 in silence (weston has no xdg-activation to raise
# the first with).
run_wayland_second() {
  start_x
  start_weston
  start_game
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  expect_quiet_second_start weston
  xdotool keydown alt; sleep 0.1; xdotool key F4; sleep 0.1; xdotool keyup alt
  expect_clean_exit "Alt+F4 on weston"
}

# sway refuses to run as root, so where the tests run as root, sway and both copies of the game run
# as nobody, in a folder of nobody's own. as_desktop_user is the command prefix that does so: an exec
# chain, so that a process started with it in the background is the one $! names.
desktop_user_home=""
desktop_user_game=""
as_user=()
as_desktop_user=()
sway_output="1600x1000"  # its headless output's resolution, and maybe scale ("2800x1800 scale 2")
sway_extra=""            # more lines of its configuration
desktop_user_sdl=()  # the SDL under test, where it is not the system's
desktop_user_prefix() {
  as_desktop_user=(env -i PATH="$PATH" HOME="$desktop_user_home" XDG_RUNTIME_DIR="$desktop_user_home/runtime"
    ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" LSAN_OPTIONS="${LSAN_OPTIONS:-}" SDL_AUDIODRIVER=dummy
    "${desktop_user_sdl[@]}" "$@"
    "${as_user[@]}")
}
# The user, folder and game that sway runs with, made once.
prepare_sway() {
  [ -n "$desktop_user_home" ] && return 0
  for tool in sway swaymsg jq; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 || { echo "skipped: no user to run sway as"; exit 77; }
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  fi
  chmod 711 "$work"
  desktop_user_home="$work/user"
  mkdir -p "$desktop_user_home/runtime"
  chmod 700 "$desktop_user_home" "$desktop_user_home/runtime"
  # The game and its sounds in that folder, since the build's own folders may be closed to nobody.
  mkdir "$desktop_user_home/game"
  cp "$game" "$desktop_user_home/game/" && cp -r "$(dirname "$game")/sounds" "$desktop_user_home/game/"
  if [ -n "${VANTOREL_TEST_SDL_DIR:-}" ]; then
    mkdir "$desktop_user_home/game/sdl" && cp -r "$VANTOREL_TEST_SDL_DIR/." "$desktop_user_home/game/sdl/"
    desktop_user_sdl=(LD_LIBRARY_PATH="$desktop_user_home/game/sdl")
  fi
  desktop_user_game="$desktop_user_home/game/$(basename "$game")"
  [ ${#as_user[@]} -eq 0 ] || chown -R nobody: "$desktop_user_home"
  # A headless output and no input devices; a window asking to be raised is raised.
  printf 'output HEADLESS-1 resolution %s\nfocus_on_window_activation focus\nxwayland disable\n%s\n' "$sway_output" \
    "$sway_extra" \
    >"$desktop_user_home/sway.conf"
}
sway_pid=""
start_sway() {
  prepare_sway
  rm -f "$desktop_user_home"/runtime/sway-ipc.* "$desktop_user_home"/runtime/wayland-*  # a killed sway's
  desktop_user_prefix WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
  "${as_desktop_user[@]}" sway -c "$desktop_user_home/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  pids+=($!)
  local socket=""
  for _ in $(seq 100); do
    socket=$(find "$desktop_user_home/runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
    [ -n "$socket" ] && [ -n "$(find "$desktop_user_home/runtime" -maxdepth 1 -type s -name 'wayland-*')" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] || { echo "FAIL: sway did not start"; cat "$work/sway.log"; exit 1; }
  local display
  display=$(basename "$(find "$desktop_user_home/runtime" -maxdepth 1 -type s -name 'wayland-*' | head -1)")
  desktop_user_prefix SWAYSOCK="$socket" WAYLAND_DISPLAY="$display" SDL_VIDEODRIVER=wayland
}
# What sway says of the game's window: "focused" when it has the focus, else "unfocused"; nothing
# while there is no such window.
sway_game_focus() {
  "${as_desktop_user[@]}" swaymsg -t get_tree 2>/dev/null |
    jq -r --arg title "$title" '.. | objects | select(.name? == $title) | if .focused then "focused" else "unfocused" end'
}
wait_sway_focus() {  # wait_sway_focus WANTED SECONDS
  for _ in $(seq $(($2 * 10))); do
    [ "$(sway_game_focus)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# On a compositor with xdg-activation (sway), a second start raises the first copy: its window,
# on a workspace the player has left, gets the focus back and is shown again.
run_wayland_raise() {
  start_sway
  "${as_desktop_user[@]}" "$desktop_user_game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_sway_focus focused 60 || { fail "no focused game window on sway: $(cat "$work/game.log")"; return; }
  expect_no_opengl
  local app_id
  app_id=$("${as_desktop_user[@]}" swaymsg -t get_tree 2>/dev/null |
    jq -r --arg title "$title" '.. | objects | select(.name? == $title) | .app_id')
  [ "$app_id" = example.zembrik.vantorel ] && pass "sway knows the window by the desktop entry's id" \
    || fail "sway's app_id of the window: $app_id"
  "${as_desktop_user[@]}" swaymsg workspace 2 >/dev/null
  wait_sway_focus unfocused 10 && pass "another workspace takes the focus" || { fail "the focus stayed"; return; }
  expect_quiet_second_start sway "${as_desktop_user[@]}" "$desktop_user_game"
  wait_sway_focus focused 10 && pass "the first copy is raised and has the focus" || fail "the first copy was not raised"
  local shown
  shown=$("${as_desktop_user[@]}" swaymsg -t get_workspaces 2>/dev/null | jq -r '.[] | select(.focused) | .name')
  [ "$shown" = 1 ] && pass "its workspace is shown again" || fail "workspace shown: $shown"
  "${as_desktop_user[@]}" swaymsg "[title=\"^$title\$\"] kill" >/dev/null
  expect_clean_exit "closing through sway"
}

# Keys from virtual keyboards (wtype) on sway. Every wtype brings a keyboard of its own with its own
# keymap, which comes and goes with it, so the game's seat changes keyboard and keymap under it,
# and loses its last keyboard and gains one again. One holds a key as the game starts: SDL read
# that key by a layout no modifiers event had told it yet (SIGSEGV, every time). A wtype that cannot
# read its text (an umlaut in the C locale) goes before it sends any keymap. No key, keymap or seat
# change ends the game, and the keys still steer it to the menu's QUIT, status 0. (The seat's
# keyboard is kept by a wtype that waits before typing a key the game ignores: the keyboard of a
# wtype that comes alone is gone before the game hears of it.)
run_sway_keys() {
  command -v wtype >/dev/null || { echo "skipped: wtype is not installed"; exit 77; }
  start_sway
  "${as_desktop_user[@]}" wtype -P Left -s 4000 -p Left >"$work/wtype.log" 2>&1 &
  local keyboard=$!
  pids+=("$keyboard")
  sleep 0.5
  "${as_desktop_user[@]}" "$desktop_user_game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  if ! wait_sway_focus focused 60; then
    if kill -0 "$game_pid" 2>/dev/null; then fail "no focused game window on sway"
    else wait "$game_pid"; fail "the game ended with status $? as it started with a key held: $(tail -5 "$work/game.log")"; fi
    return
  fi
  local keys what round
  for keys in "started" "without-keymap" "stays" "-M shift -k a -m shift" "-M ctrl -M alt -k Left -m alt -m ctrl" \
              "-k Return" "-k 1" "-k Escape"; do
    case "$keys" in
      started)
        wait "$keyboard"
        what="a key held as the game starts, and the seat's last keyboard going" ;;
      without-keymap)
        for round in 1 2 3 4 5; do
          "${as_desktop_user[@]}" wtype -P Left -s 300 -p Left >>"$work/wtype.log" 2>&1 &
          sleep 0.1
          "${as_desktop_user[@]}" wtype "ü" >>"$work/wtype.log" 2>&1
          wait $!
        done
        what="keyboards without a keymap coming and going while a key is held" ;;
      stays)
        "${as_desktop_user[@]}" wtype -s 60000 -k F13 >>"$work/wtype.log" 2>&1 &
        keyboard=$!
        pids+=("$keyboard")
        what="a keyboard coming to stay" ;;
      *)
        # shellcheck disable=SC2086
        "${as_desktop_user[@]}" wtype $keys >>"$work/wtype.log" 2>&1
        what="wtype $keys" ;;
    esac
    sleep 0.7
    kill -0 "$game_pid" 2>/dev/null && pass "the game runs on after $what" \
      || { wait "$game_pid"; fail "$what ended the game with status $?: $(tail -5 "$work/game.log")"; return; }
  done
  # Escape opened the menu over the game Return started: Up wraps round to QUIT.
  "${as_desktop_user[@]}" wtype -k Up >>"$work/wtype.log" 2>&1
  sleep 0.5
  "${as_desktop_user[@]}" wtype -k Return >>"$work/wtype.log" 2>&1
  expect_clean_exit "QUIT typed with wtype on sway"
}

# On sway with its output scaled by 2, the game's window floating (in a tile sway centres the
# 16:9 window the game keeps): drawn at the output's own pixels, every pixel as the replay draws
# it at 192 DPI.
run_wayland_sway_scale2() {
  command -v grim >/dev/null || { echo "skipped: grim is not installed"; exit 77; }
  sway_output="2800x1800 scale 2"
  sway_extra="for_window [title=\"^$title\$\"] floating enable"
  start_sway
  "${as_desktop_user[@]}" "$desktop_user_game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_sway_focus focused 60 || { fail "no game window on sway: $(cat "$work/game.log")"; return; }
  replay_frames 2560 1440 192
  local rect x y w h
  for _ in $(seq 40); do
    # The client area in sway's units, from its tree.
    rect=$("${as_desktop_user[@]}" swaymsg -t get_tree 2>/dev/null | jq -r --arg title "$title" \
      '.. | objects | select(.name? == $title) | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"')
    read -r x y w h <<<"$rect"
    [ -n "$h" ] || { sleep 0.25; continue; }
    "${as_desktop_user[@]}" grim -g "$x,$y ${w}x$h" - >"$work/sway-client.png" 2>/dev/null
    equals_replay sway-client 192 && break
    sleep 0.25
  done
  [ "${w}x$h" = 1280x720 ] && pass "a 1280 x 720 window in sway's units" || fail "sway's window: $rect"
  [ "$(identify -format "%wx%h" "$work/sway-client.png" 2>/dev/null)" = 2560x1440 ] &&
    equals_replay sway-client 192 && pass "drawn at the output's pixels: the replay's frame at 2560 x 1440, 192 DPI" \
    || fail "not the replay's frame at 192 DPI"
}

# Full screen through the window manager keeps the screen's own shape (16:10 here), however the
# game keeps 16:9 while the frame is dragged, and leaving it brings back the 16:9 window.
full_screen_round_trip() {
  local wid=$1 size
  wmctrl -r "$title" -b add,fullscreen
  sleep 1.5
  size=$(client_size "$wid")
  [ "$size" = 1920x1200 ] && pass "full screen through the window manager: $size" || fail "full screen gave $size"
  shot "$wid" fullscreen
  gt "$(red_share fullscreen)" 0.002 && pass "drawing full screen" || fail "nothing drawn full screen"
  wmctrl -r "$title" -b remove,fullscreen
  sleep 1.5
  size=$(client_size "$wid")
  [ "$size" = 1280x720 ] && pass "back from full screen: $size" || fail "back from full screen: $size"
}

run_fullscreen() {
  command -v wmctrl >/dev/null || { echo "skipped: wmctrl is not installed"; exit 77; }
  start_x 1920x1200
  start_wm
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window"; return; }
  wait_title "$wid" 30 || fail "no title"
  full_screen_round_trip "$wid"
}

# Under a window manager that reads the Motif hints, the frame has no maximise: it is not among
# the allowed actions, while full screen is and works.
run_nomaximize() {
  command -v wmctrl >/dev/null || { echo "skipped: wmctrl is not installed"; exit 77; }
  start_x 1920x1200
  start_icewm
  start_game
  local wid actions
  wid=$(wait_window 60) || { fail "no window"; return; }
  wait_title "$wid" 30 || fail "no title"
  actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
  echo "$actions" | grep -q MAXIMIZE && fail "maximise allowed: $actions" || pass "no maximise among the allowed actions"
  echo "$actions" | grep -q _NET_WM_ACTION_FULLSCREEN && pass "full screen allowed" || fail "no full screen: $actions"
  echo "$actions" | grep -q _NET_WM_ACTION_RESIZE && pass "resizing allowed" || fail "no resizing: $actions"
  full_screen_round_trip "$wid"
}

# The game's own way out on the title: Escape, typed into its X window or into weston's.
quit_from_title() {
  if [ -n "${1:-}" ]; then xdotool key --window "$1" Escape; else xdotool key Escape; fi
  expect_clean_exit "Escape on the title ($2)"
}

# The game with the environment watch preloaded ($helper), writing its notes to $1; further
# assignments for the game may follow.
start_watched_game() {
  local log=$1
  shift
  env VANTOREL_TEST_ENV_LOG="$log" LD_PRELOAD="$helper" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" "$@" \
    "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
}

# What the environment watch saw in one run on desktop $2 (log $1): the environment changed only
# while the game had no thread but its own (the C library's setenv is not safe beside threads that
# read the environment, such as SDL's audio thread), the empty compose table named once and never
# taken back, and the keyboard's compose table read from it.
expect_environment() {
  local log=$1 where=$2 changes late
  changes=$(grep -E '^(setenv|unsetenv|putenv|clearenv) ' "$log")
  late=$(echo "$changes" | grep -vE ' threads=1 ' | grep -v '^$')
  [ -z "$late" ] && pass "$where: the environment changes only while one thread runs" \
    || fail "$where: changed beside other threads: $(echo $late)"
  [ "$(grep -c '^setenv XCOMPOSEFILE ' "$log")" -eq 1 ] && pass "$where: the compose table is named once" \
    || fail "$where: XCOMPOSEFILE set $(grep -c '^setenv XCOMPOSEFILE ' "$log") times"
  grep -q '^unsetenv XCOMPOSEFILE ' "$log" && fail "$where: XCOMPOSEFILE taken back" || pass "$where: and never taken back"
  grep -qE '^opened /proc/[^/]+/fd/[0-9]+$' "$log" && pass "$where: the empty compose table is read" \
    || fail "$where: the empty compose table was not read: $(cat "$log")"
}

run_environment() {
  [ -n "$helper" ] || { fail "no environment watch given"; return; }
  start_x
  start_watched_game "$work/x11.log"
  local wid
  wid=$(wait_window 60) || { fail "no window on X11"; return; }
  wait_title "$wid" 30 || fail "no title on X11"
  quit_from_title "$wid" X11
  expect_environment "$work/x11.log" X11
  # A table the player names is kept.
  start_watched_game "$work/named.log" XCOMPOSEFILE=/dev/null
  wid=$(wait_window 60) || { fail "no window with a named table"; return; }
  quit_from_title "$wid" "X11, a table named"
  grep -q '^setenv XCOMPOSEFILE ' "$work/named.log" && fail "the player's compose table was replaced" \
    || pass "the player's compose table is kept"
  start_weston
  start_watched_game "$work/wayland.log"
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  quit_from_title "" weston
  expect_environment "$work/wayland.log" weston
  grep -q '^opened .*/Compose$' "$work/wayland.log" && fail "weston: the locale's compose table was read" \
    || pass "weston: the locale's compose table is not read"
}

# A debugger attaches to the running game on desktop $1, prints every thread's stack and lets go
# within a minute, and the game plays on.
expect_debugger() {
  local where=$1 status t0
  t0=$(now_ms)
  timeout -k 5 60 gdb -nx -batch -p "$game_pid" -ex "set debuginfod enabled off" -ex "thread apply all bt" \
    -ex detach </dev/null >"$work/gdb.log" 2>&1
  status=$?
  [ $status -eq 0 ] && pass "$where: gdb -p attached and let go in $(( $(now_ms) - t0 )) ms" \
    || fail "$where: gdb -p ended with status $status after $(( $(now_ms) - t0 )) ms (124, 137: it hung)"
  grep -qE '^#[0-9]+ +(0x[0-9a-f]+ in )?WinMain[ (]' "$work/gdb.log" && pass "$where: the backtrace reaches WinMain" \
    || fail "$where: no backtrace through WinMain: $(tail -5 "$work/gdb.log")"
  grep -qE '^\[Inferior 1 \(process [0-9]+\) detached\]' "$work/gdb.log" && pass "$where: gdb detached" || fail "$where: gdb did not detach"
  kill -0 "$game_pid" 2>/dev/null && pass "$where: the game runs on" || fail "$where: the game ended"
}

run_debugger() {
  command -v gdb >/dev/null || { echo "skipped: gdb is not installed"; exit 77; }
  if [ "$(id -u)" -ne 0 ] && [ "$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0)" -ne 0 ]; then
    echo "skipped: only root may attach a debugger to a running program here (kernel.yama.ptrace_scope)"; exit 77
  fi
  start_x
  start_game
  local wid
  wid=$(wait_window 60) || { fail "no window on X11"; return; }
  wait_title "$wid" 30 || fail "no title on X11"
  expect_debugger X11
  wait_title "$wid" 30 && pass "X11: still drawing" || fail "X11: nothing drawn after the debugger"
  quit_from_title "$wid" X11
  start_weston
  start_game
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  expect_debugger weston
  quit_from_title "" weston
}

# `cmake --install` of the build that holds $game: the game, its sounds beside it, the menu entry.
run_install() {
  local build prefix entry
  build=$(dirname "$game")
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { fail "install failed"; cat "$work/install.log"; return; }
  [ -x "$prefix/bin/vantorel" ] && pass "bin/vantorel installed" || fail "no bin/vantorel"
  local sound
  for sound in bonus explosion fire warning count; do
    [ -s "$prefix/bin/sounds/$sound.wav" ] || fail "no bin/sounds/$sound.wav"
  done
  pass "sounds checked beside the game"
  local entries=("$prefix"/share/applications/*.desktop)
  [ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || { fail "not one desktop entry: ${entries[*]}"; return; }
  entry=${entries[0]}
  grep -qx "StartupWMClass=$class" "$entry" && pass "desktop entry matches the window class" || fail "StartupWMClass missing"
  grep -qx "Exec=$prefix/bin/vantorel" "$entry" && pass "desktop entry starts the installed game" \
    || fail "Exec line: $(grep ^Exec "$entry")"
  grep -qx "Type=Application" "$entry" && grep -q "^Categories=.*Game;" "$entry" \
    && pass "listed as a game in the application menu" || fail "entry type or categories"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" && pass "desktop entry is valid" || fail "desktop-file-validate"
  fi
  # What the menu and software centres show: the icon the entry names, the AppStream metadata
  # that launches it, the manual page.
  local id
  id=$(basename "$entry" .desktop)
  grep -qx "Icon=$id" "$entry" && pass "desktop entry names the icon $id" || fail "Icon line: $(grep ^Icon "$entry")"
  local size
  for size in 64 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
  done
  pass "icons checked"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" \
    && pass "AppStream metadata launches the desktop entry" || fail "no AppStream metadata for $id"
  zcat "$prefix/share/man/man6/vantorel.6.gz" | grep -qxF ".I \"${prefix//-/\\-}/bin/vantorel\"" \
    && pass "the manual page names the installed game" || fail "manual page"
  # The installed game runs from its new place.
  start_x
  game="$prefix/bin/vantorel"
  start_game
  local wid
  wid=$(wait_window 60) && pass "the installed game opens its window" || fail "installed game: no window"
}

# The backend's own on-screen tests: here $game is that test program.
run_onscreen() {
  start_x
  "$game" >"$work/game.log" 2>&1
  local status=$?
  cat "$work/game.log" | grep -E "^\[ *(OK|FAILED|PASSED) *\]|Failure|Expected|Which is|actual" | head -60
  [ $status -eq 0 ] && pass "on-screen backend tests" || fail "on-screen backend tests: status $status"
  : >"$work/game.log"
}

# The same on an X server that shares no memory with its clients (as a remote one does not): frames
# go through SDL's window surface. The tests of drawing straight into shared images do not apply.
run_onscreen_noshm() {
  xvfb_extra=(-extension MIT-SHM)
  start_x
  "$game" --gtest_filter='OnScreen.*' >"$work/game.log" 2>&1
  local status=$?
  grep -E "^\[ *(OK|FAILED|PASSED) *\]|Failure|Expected|Which is|actual" "$work/game.log" | head -60
  [ $status -eq 0 ] && pass "on-screen backend tests without shared memory" \
    || fail "on-screen backend tests without shared memory: status $status"
  : >"$work/game.log"
}

# What the replay tool draws at a client size (and DPI): the title at 1 s and the high-score table
# at 6 s, the two screens a game left alone shows; neither moves.
replay="${VANTOREL_REPLAY:-$(dirname "$game")/vantorel-replay}"
replay_frames() {  # replay_frames W H [DPI]: writes $work/replay-W-H-DPI-{title,scores}.png
  local w=$1 h=$2 dpi=${3:-96} base
  base="$work/replay-$w-$h-$dpi"
  [ -s "$base-title.png" ] && return 0
  printf '0.1 resize %s %s\n1 snap %s\n6 snap %s\n' "$w" "$h" "$base-title.png" "$base-scores.png" >"$base.txt"
  "$replay" --dpi "$dpi" --until 6.5 "$base.txt" >/dev/null 2>&1
}
# Whether shot $1 (exactly a client area) is the replay's title or high-score frame at its size,
# pixel for pixel.
equals_replay() {
  local name=$1 dpi=${2:-96} w h base screen
  read -r w h < <(identify -format "%w %h" "$work/$name.png")
  replay_frames "$w" "$h" "$dpi"
  base="$work/replay-$w-$h-$dpi"
  for screen in title scores; do
    [ "$(compare -metric AE "$work/$name.png" "$base-$screen.png" null: 2>&1)" = 0 ] && return 0
  done
  return 1
}
# Waits (up to $2 s) until the client area of window $1 is $3 (WxH), then, once the game has had
# time to answer it, up to 30 s for a frame equal to the replay's at that size.
expect_drawn_at() {
  local wid=$1 limit=$2 want=$3 what=$4 size=""
  for _ in $(seq $((limit * 10))); do
    size=$(client_size "$wid")
    [ "$size" = "$want" ] && break
    sleep 0.1
  done
  [ "$size" = "$want" ] || { fail "$what: client $size, the desktop gave $want"; return; }
  pass "$what: the client area is the desktop's $want"
  # The game answers a size that breaks its rules once the size has stayed put a while: judged
  # after that, and after the replay has drawn its frames (which takes a while on a loaded machine).
  sleep 1
  replay_frames "${want%x*}" "${want#*x}"
  local until=$(( $(now_ms) + 30000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    shot "$wid" "drawn-$want"
    equals_replay "drawn-$want" && { pass "$what: every pixel as the replay draws it at $want"; return; }
    sleep 0.5
  done
  fail "$what: the frame is not the replay's at $want"
}

# i3 tiles its windows whatever their size hints say: a tall and a flat tile, each the whole
# screen less i3's border and title.
run_tiles_i3() {
  command -v i3 >/dev/null || { echo "skipped: i3 is not installed"; exit 77; }
  local screen tile wid
  printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$work/i3.conf"
  for screen in 800x1000 1920x500; do
    start_x "$screen"
    start_window_manager i3 i3 -c "$work/i3.conf"
    start_game
    wid=$(wait_window 60) || { fail "$screen: no window"; return; }
    # i3's normal border: two pixels each side below a title as tall as its font's line.
    tile="$(( ${screen%x*} - 4 ))x$(( ${screen#*x} - $(xwininfo -id "$wid" | awk '/Absolute upper-left Y/{print $4}') - 2 ))"
    expect_drawn_at "$wid" 20 "$tile" "i3, a $screen screen's tile"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
  done
}

# KWin on X11 tiles a window to half the screen (Meta+Left, Meta+Up): here through its scripting,
# which runs the same quick tiling. No decoration plugin is installed, so the frame is bare.
run_tiles_kwin() {
  for tool in kwin_x11 dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  start_x 1600x1000
  dbus-run-session -- bash -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/bus"; exec kwin_x11' kwin "$work" \
    >"$work/kwin.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
  start_game
  local wid tile want
  wid=$(wait_window 60) || { fail "no window under kwin: $(tail -5 "$work/kwin.log")"; return; }
  # A flat tile, then a tall one (Meta+Left on a window tiled at the top gives the left half).
  for tile in "Top 1600x500" "Left 800x1000"; do
    want=${tile#* }
    xdotool windowactivate --sync "$wid" 2>/dev/null
    printf 'workspace.slotWindowQuickTile%s();\n' "${tile% *}" >"$work/tile.js"
    dbus-send --session --print-reply --reply-timeout=20000 --dest=org.kde.KWin /Scripting \
      org.kde.kwin.Scripting.loadScript string:"$work/tile.js" string:"tile${tile% *}" >/dev/null &&
      dbus-send --session --print-reply --reply-timeout=20000 --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.start >/dev/null ||
      { fail "kwin's scripting did not answer"; return; }
    expect_drawn_at "$wid" 20 "$want" "kwin's quick tile ${tile% *}"
  done
}

# Weston's X11 backend moves its pointer by the steps of the X server's: both are put in the top
# left corner first, after which they go together.
weston_pointer_sync() {
  local w h
  read -r w h < <(xdotool getdisplaygeometry)
  xdotool mousemove $((w - 1)) $((h - 1)); sleep 0.1
  xdotool mousemove 0 0; sleep 0.1
}
# The game's client area in weston's shot $1: the box of its black pixels below weston's panel
# (32 units tall, $2 pixels a unit), with the pointer parked on the panel so that its outline does
# not count. Prints W H X Y.
weston_client_box() {
  local panel=$((34 * ${2:-1}))
  weston_pointer_sync
  xdotool mousemove 800 12
  sleep 0.5
  shot "$nested_window" "$1"
  convert "$work/$1.png" -crop "+0+$panel" +repage -fill white +opaque "#000000" -format "%@" info: |
    tr 'x+' '  ' | awk -v panel="$panel" '{print $1, $2, $3, $4 + panel}'
}
# Drags with the left button from ($1,$2) by ($3,$4), in twenty steps, pausing before the release
# (long enough for any correction of a finished drag to have come).
weston_drag() {
  local x0=$1 y0=$2 dx=$3 dy=$4 i
  weston_pointer_sync
  xdotool mousemove "$x0" "$y0"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for i in $(seq 20); do xdotool mousemove $((x0 + dx * i / 20)) $((y0 + dy * i / 20)); sleep 0.05; done
  sleep 0.5
  xdotool mouseup 1
}
# A drag of the frame on weston ends where it put the window, within the 16:9 rule of the game's
# sizing: the right edge pulled in 500 px keeps the width and takes the height the rule gives it,
# a corner pulled out the same, and the bottom edge pulled up keeps the height and takes the width.
run_wayland_drag() {
  start_x
  start_weston
  start_game
  nested_shows title 60 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  local w h x y drag want got
  read -r w h x y < <(weston_client_box before)
  [ "$w x $h" = "1280 x 720" ] || { fail "the window opened at ${w}x$h"; return; }
  for drag in "right -500 0 780x438" "corner 300 100 1080x607" "bottom 0 -100 901x507"; do
    read -r _ dx dy want <<<"$drag"
    case ${drag%% *} in
      right) weston_drag $((x + w + 3)) $((y + h / 2)) "$dx" "$dy" ;;
      corner) weston_drag $((x + w + 3)) $((y + h + 3)) "$dx" "$dy" ;;
      bottom) weston_drag $((x + w / 2)) $((y + h + 3)) "$dx" "$dy" ;;
    esac
    sleep 1.5
    read -r w h x y < <(weston_client_box "after-${drag%% *}")
    got="${w}x$h"
    [ "$got" = "$want" ] && pass "a drag of the ${drag%% *} by ($dx, $dy) ends at $got" \
      || fail "a drag of the ${drag%% *} by ($dx, $dy) ended at $got, wanted $want"
  done
  kill -0 "$game_pid" 2>/dev/null && pass "still running after the drags" || fail "the game ended"
}

# On an output scaled by 2 the game draws at the output's own pixels, as X11 does at 192 DPI: a
# 2560 x 1440 client, every pixel as the replay draws it at 192 DPI.
run_wayland_scale2() {
  xvfb_extra=()
  start_x 2800x1800
  weston_extra=(--width=1400 --height=900 --scale=2)
  start_weston
  start_game
  nested_shows title 120 title_shown || { fail "no title on weston: $(cat "$work/game.log")"; return; }
  replay_frames 2560 1440 192
  local w h x y
  for _ in $(seq 20); do
    read -r w h x y < <(weston_client_box scaled 2)
    convert "$work/scaled.png" -crop "${w}x$h+$x+$y" +repage "$work/client.png"
    [ "${w}x$h" = 2560x1440 ] && equals_replay client 192 && break
    sleep 0.5
  done
  [ "${w}x$h" = 2560x1440 ] && pass "a 2560 x 1440 client on the output scaled by 2" \
    || { fail "client ${w}x$h on the output scaled by 2"; return; }
  equals_replay client 192 && pass "drawn at the output's pixels: the replay's frame at 192 DPI" \
    || fail "not the replay's frame at 192 DPI"
}

# Where the red text of image $1 begins: X Y.
red_origin() { convert "$1" -fuzz 30% -fill black +opaque "#ff0000" -format "%@" info: | tr 'x+' '  ' | awk '{print $3, $4}'; }
# Whether shot $1 of a whole desktop holds the replay's title or high-score frame at W x H ($2, $3)
# and DPI $4 pixel for pixel, wherever the desktop put the window (found by the frame's red text).
holds_replay() {
  local name=$1 w=$2 h=$3 dpi=$4 base screen sx sy rx ry
  replay_frames "$w" "$h" "$dpi"
  base="$work/replay-$w-$h-$dpi"
  read -r sx sy < <(red_origin "$work/$name.png")
  for screen in title scores; do
    read -r rx ry < <(red_origin "$base-$screen.png")
    [ "$sx" -ge "$rx" ] && [ "$sy" -ge "$ry" ] || continue
    convert "$work/$name.png" -crop "${w}x$h+$((sx - rx))+$((sy - ry))" +repage "$work/$name-client.png"
    [ "$(compare -metric AE "$work/$name-client.png" "$base-$screen.png" null: 2>&1)" = 0 ] && return 0
  done
  return 1
}
# Shots of the whole X screen, for up to a minute, until one holds the replay's frame at 2560 x 1440
# and 192 DPI: the game on an output scaled by 2, drawn at the output's own pixels.
expect_scale2_frames() {
  replay_frames 2560 1440 192
  local until=$(( $(now_ms) + 60000 ))
  while [ "$(now_ms)" -lt "$until" ]; do
    shot root "$1"
    holds_replay "$1" 2560 1440 192 && { pass "$1: drawn at the output's pixels, the replay's frame at 192 DPI"; return; }
    sleep 0.5
  done
  fail "$1: no frame of the replay's at 2560 x 1440 and 192 DPI: $(tail -3 "$work/game.log")"
}
# A compositor nested in the private X server: waits for its Wayland socket, then points the game
# at it.
wait_compositor() {
  local name=$1
  for _ in $(seq 300); do
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/wayland-test" ] || { echo "FAIL: $name did not start"; tail -20 "$work/$name.log"; exit 1; }
  export WAYLAND_DISPLAY=wayland-test SDL_VIDEODRIVER=wayland
}

# GNOME's mutter nested, its one monitor scaled by 2.
run_wayland_mutter_scale2() {
  command -v mutter >/dev/null || { echo "skipped: mutter is not installed"; exit 77; }
  start_x 2800x1800
  MUTTER_DEBUG_DUMMY_MODE_SPECS=2800x1800 MUTTER_DEBUG_DUMMY_MONITOR_SCALES=2 \
    dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display=wayland-test >"$work/mutter.log" 2>&1 &
  pids+=($!)
  wait_compositor mutter
  start_game
  expect_scale2_frames mutter
}

# KDE's KWin on Wayland, windowed in the private X server at scale 2. Debian's kwin_wayland has
# the file capability cap_sys_resource, which a process without it may not run: a copy has none.
run_wayland_kwin_scale2() {
  command -v kwin_wayland >/dev/null || { echo "skipped: kwin_wayland is not installed"; exit 77; }
  start_x 2800x1800
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  # Drawn with QPainter: OpenGL in software would cost every test running beside this one.
  KWIN_COMPOSE=Q dbus-run-session -- "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1400 --height 900 \
    --scale 2 --socket wayland-test >"$work/kwin.log" 2>&1 &
  pids+=($!)
  wait_compositor kwin
  start_game
  expect_scale2_frames kwin
}

# The backend's own tests on weston: here $game is that test program.
run_wayland_onscreen() {
  start_x
  start_weston
  "$game" >"$work/game.log" 2>&1
  local status=$?
  grep -E "^\[ *(OK|FAILED|PASSED) *\]|Failure|Expected|Which is|actual" "$work/game.log" | head -60
  [ $status -eq 0 ] && pass "backend tests on weston" || fail "backend tests on weston: status $status"
  : >"$work/game.log"
}

# The still-frame tests ($game is that test program): under openbox on X11, and on weston, whose
# output window on the X server they read the screen from.
run_still_tests() {
  "$game" >"$work/game.log" 2>&1
  local status=$?
  grep -E "^\[ *(OK|FAILED|PASSED) *\]|Failure|Expected|Which is|actual|first at" "$work/game.log" | head -60
  [ $status -eq 0 ] && pass "still frames against full redraws on $1" || fail "still frames on $1: status $status"
  : >"$work/game.log"
}
run_still() { start_x; start_wm; run_still_tests X11; }
run_wayland_still() {
  start_x
  start_weston
  STILL_FRAME_OUTPUT_WINDOW=$nested_window run_still_tests weston
}

"run_${case_name}"
echo "--- game output ---"; cat "$work/game.log" 2>/dev/null | tail -20
if [ $failures -gt 0 ]; then
  echo "$case_name: $failures check(s) failed"
  exit 1
fi
echo "$case_name: all checks passed"
