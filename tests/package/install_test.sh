#!/usr/bin/env bash
# The Debian package as a player gets it: built by scripts/package.sh, clean under lintian, installed
# with apt on this machine, started from its desktop entry on a private X server (window, title, its
# sounds found beside its executable and heard) and on a Wayland desktop (the window's app_id), and
# purged again, leaving the machine as it was.
# Needs root; one run at a time on the machine (a lock around everything that touches the system).
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$(cd "${1:?source dir}" && pwd)
build=${2:?build dir}
title="Zembrik Vantorel Test"
class="D2DZembrikVantorelApp"
sounds=(bonus explosion fire warning count)
lock=/var/lock/vantorel-package-test.lock

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root (CI runs this as root)"
for tool in apt-get dpkg-deb flock lintian appstreamcli desktop-file-validate file man Xvfb xdotool xprop xwininfo \
  sway swaymsg jq setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test installs it)"
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

work=$(mktemp -d)
pids=()
installed_by_us=no
new_packages=()

# Purges the package and whatever apt installed along with it.
remove_package() {
  timeout 600 env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 \
    vantorel "${new_packages[@]}" >"$work/purge.log" 2>&1
}

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$installed_by_us" = yes ]; then
    echo "removing the package after an early end"
    remove_package || cat "$work/purge.log"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The package, built in this test's own build folder ----
mkdir -p "$build"
build=$(cd "$build" && pwd)
if ! CMAKE_BUILD_PARALLEL_LEVEL=4 timeout 1800 "$source_dir/scripts/package.sh" "$build" >"$work/package.log" 2>&1; then
  tail -40 "$work/package.log"
  echo "FAIL: scripts/package.sh"
  exit 1
fi
debs=("$build"/vantorel_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package in $build: ${debs[*]}"; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vantorel_${version}_amd64.deb" ] && pass "built $(basename "$deb")" \
  || fail "package file name $(basename "$deb") for version $version"

# Depends come from the libraries the game links, so the display, drawing, font and sound
# libraries are all named.
depends=$(dpkg-deb -f "$deb" Depends)
named=yes
for library in libsdl2-2.0-0 libcairo2 libfontconfig1 libfaudio0 libc6; do
  grep -qw -- "$library" <<<"$depends" || { fail "Depends lacks $library: $depends"; named=no; }
done
[ $named = yes ] && pass "Depends: $depends"

# lintian's verdict: no error and no warning (the information tags are printed).
# Its scratch files (which it leaves behind) go into the test's folder, not /tmp.
mkdir -p "$work/tmp"
if TMPDIR="$work/tmp" timeout 600 lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian finds no error and no warning"
else
  fail "lintian"
fi
grep -v "running with root privileges" "$work/lintian.log" || true

# ---- From here on the machine is changed: one run at a time ----
exec 9>"$lock"
timeout 1800 flock 9 || { echo "FAIL: the lock $lock was not had within 30 minutes"; exit 1; }

is_installed() { [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' vantorel 2>/dev/null || true)" == ?i* ]]; }
if is_installed; then
  skip "vantorel is installed on this machine already; the test leaves that install alone"
fi
# What exists now of the package's paths, and the packages installed now.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's#^\./#/#' -e 's#/$##' | grep -v '^/\?$')
exists() { [ -e "$1" ] || [ -L "$1" ]; }
before=()
for path in "${paths[@]}"; do
  if exists "$path"; then before+=(yes); else before+=(no); fi
done
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort; }
installed_packages >"$work/packages.before"

installed_by_us=yes
if ! timeout 900 env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
       -o DPkg::Lock::Timeout=600 "$deb" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: apt-get install $deb"
  exit 1
fi
installed_packages >"$work/packages.after"
mapfile -t new_packages < <(comm -13 "$work/packages.before" "$work/packages.after" | grep -vx vantorel || true)
pass "apt-get installed the package${new_packages[*]:+ with ${new_packages[*]}}"

# ---- Where things went ----
executable=/usr/lib/games/vantorel/vantorel
[ "$(readlink -f /usr/games/vantorel)" = "$executable" ] && [ -x "$executable" ] \
  && pass "/usr/games/vantorel leads to $executable" || fail "/usr/games/vantorel -> $(readlink -f /usr/games/vantorel)"
for sound in "${sounds[@]}"; do
  cmp -s "$(dirname "$executable")/sounds/$sound.wav" "$build/sounds/$sound.wav" \
    || fail "sounds/$sound.wav beside the executable is not the built one"
done
pass "the five sounds lie in the sounds folder beside the executable"

mapfile -t entries < <(printf '%s\n' "${paths[@]}" | grep '^/usr/share/applications/.*\.desktop$')
[ ${#entries[@]} -eq 1 ] || { echo "FAIL: not one desktop entry: ${entries[*]}"; exit 1; }
entry=${entries[0]}
id=$(basename "$entry" .desktop)
desktop-file-validate "$entry" && pass "desktop entry $entry is valid" || fail "desktop-file-validate $entry"
grep -qx 'Categories=Game;ArcadeGame;' "$entry" && pass "listed under Game and ArcadeGame" || fail "categories"
grep -qx "StartupWMClass=$class" "$entry" || fail "StartupWMClass"

metainfo=/usr/share/metainfo/$id.metainfo.xml
if timeout 60 appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1; then
  pass "AppStream metadata $metainfo is valid"
else
  cat "$work/appstream.log"; fail "appstreamcli validate"
fi
for tag in '<description>' '<screenshot type="default">' '<content_rating type="oars-1.1">' \
           "<launchable type=\"desktop-id\">$id.desktop</launchable>"; do
  grep -qF "$tag" "$metainfo" || fail "AppStream metadata lacks $tag"
done

for size in 64 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  kind=$(file -b "$icon")
  [[ "$kind" == "PNG image data, $size x $size,"* ]] && pass "icon $icon" || fail "icon $icon: $kind"
done

page=/usr/share/man/man6/vantorel.6.gz
[ "$(man -w 6 vantorel 2>/dev/null)" = "$page" ] && pass "man 6 vantorel finds $page" || fail "man -w 6 vantorel"
timeout 60 man -l --warnings -E UTF-8 -Tutf8 -Z "$page" >/dev/null 2>"$work/man.log" || true
[ ! -s "$work/man.log" ] && pass "the manual page formats without warnings" || { cat "$work/man.log"; fail "groff warnings"; }
manual=$(MANWIDTH=200 timeout 60 man -l "$page" 2>/dev/null | col -b)
for heading in KEYS SCREENS DIAGNOSTICS FILES "no audio output device" "$executable"; do
  grep -qF "$heading" <<<"$manual" || fail "the manual page lacks \"$heading\""
done
[ -s /usr/share/doc/vantorel/copyright ] && pass "copyright file" || fail "no /usr/share/doc/vantorel/copyright"

# ---- The installed game, started as the desktop starts it ----
exec_line=$(sed -n 's/^Exec=//p' "$entry")
case "$exec_line" in
  *[\"\'\\]*) echo "FAIL: the test reads only unquoted Exec lines: $exec_line"; exit 1 ;;
esac
# Field codes (%f, %U, ...) stand for files the desktop passes; there are none here.
read -r -a command <<<"$(sed -e 's/%[a-zA-Z]//g' <<<"$exec_line")"

# Started without the lock's descriptor, so that nothing left running could hold the lock.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 9>&- &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
export HOME="$work"

game_pid=""
start_game() {  # start_game AUDIO-DRIVER
  SDL_AUDIODRIVER=$1 SDL_DISKAUDIOFILE="$work/audio.raw" "${command[@]}" >"$work/game.log" 2>&1 9>&- &
  game_pid=$!
  pids+=("$game_pid")
}
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | head -1 || true)
    # Shown on the screen, not only created.
    if [ -n "$id" ] && [[ "$(xwininfo -id "$id" 2>/dev/null || true)" == *IsViewable* ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
# The game's exit status, waiting up to $1 seconds; 124 when it still runs.
wait_exit() {
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      local status=0
      wait "$game_pid" || status=$?
      return "$status"
    fi
    sleep 0.1
  done
  return 124
}

start_game dummy
if wid=$(wait_window); then
  pass "\"${command[*]}\" opens the window \"$title\""
  wm_class=$(xprop -id "$wid" WM_CLASS)
  [[ "$wm_class" == *"\"$class\""* ]] && pass "window class $class" || fail "class: $wm_class"
  # The game finds its sounds beside its own executable, as the system reports it.
  running=$(readlink "/proc/$game_pid/exe")
  [ "$running" = "$executable" ] && pass "the running executable is $running" || fail "running executable $running"
  for sound in "${sounds[@]}"; do
    [ -r "$(dirname "$running")/sounds/$sound.wav" ] || fail "sounds/$sound.wav not beside $running"
  done
  # Esc on the title ends the game.
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" Escape
  status=0
  wait_exit 20 || status=$?
  [ $status -eq 0 ] && pass "Esc on the title ends the game with status 0" || fail "Esc on the title: status $status"
else
  fail "no window \"$title\" from \"${command[*]}\""
  cat "$work/game.log"
fi

# SDL's disk driver writes what the game plays into a file: silence on the title, the level's
# warning beeps once Enter starts a game.
start_game disk
if wid=$(wait_window); then
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" Return
  heard=no
  for _ in $(seq 50); do
    # Anything but zero bytes so far is sound.
    size=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
    if [ "$size" -gt 0 ] && ! cmp -s -n "$size" "$work/audio.raw" /dev/zero; then heard=yes; break; fi
    sleep 0.1
  done
  [ $heard = yes ] && pass "the installed game plays its sounds" || fail "nothing heard after Enter"
else
  fail "no window with the disk audio driver"
fi
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true

# ---- On a Wayland desktop (sway, headless): the window's app_id is the desktop entry's id, by
# which docks and task switchers find its name and icon. sway refuses to run as root: it and the
# installed game run as nobody, in a folder of nobody's own. ----
desktop_home="$work/wayland"
mkdir -p "$desktop_home/runtime"
chmod 711 "$work"
chmod 700 "$desktop_home" "$desktop_home/runtime"
printf 'output HEADLESS-1 resolution 1600x1000\nxwayland disable\n' >"$desktop_home/sway.conf"
chown -R nobody: "$desktop_home"
nobody_env=(env -i PATH="$PATH" HOME="$desktop_home" XDG_RUNTIME_DIR="$desktop_home/runtime")
as_nobody=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
"${nobody_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_nobody[@]}" sway -c "$desktop_home/sway.conf" >"$work/sway.log" 2>&1 9>&- &
pids+=($!)
sway_socket=""
for _ in $(seq 100); do
  sway_socket=$(find "$desktop_home/runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
  display=$(find "$desktop_home/runtime" -maxdepth 1 -type s -name 'wayland-*' | head -1)
  [ -n "$sway_socket" ] && [ -n "$display" ] && break
  sleep 0.1
done
if [ -n "$sway_socket" ] && [ -n "$display" ]; then
  on_sway=("${nobody_env[@]}" SWAYSOCK="$sway_socket" WAYLAND_DISPLAY="$(basename "$display")")
  "${on_sway[@]}" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "${as_nobody[@]}" "${command[@]}" \
    >"$work/game.log" 2>&1 9>&- &
  game_pid=$!
  pids+=("$game_pid")
  app_id=""
  for _ in $(seq 300); do
    app_id=$("${on_sway[@]}" "${as_nobody[@]}" swaymsg -t get_tree 2>/dev/null |
      jq -r --arg title "$title" '.. | objects | select(.name? == $title) | .app_id' || true)
    [ -n "$app_id" ] && break
    sleep 0.1
  done
  [ "$app_id" = "$id" ] && pass "on sway the window's app_id is the desktop entry's id, $id" \
    || fail "on sway the window's app_id is \"$app_id\", not $id"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
else
  cat "$work/sway.log"
  fail "sway did not start"
fi

# ---- Removed again, and nothing of it left ----
if remove_package; then
  installed_by_us=no
  pass "apt-get purge removed the package${new_packages[*]:+ and ${new_packages[*]}}"
else
  cat "$work/purge.log"
  fail "apt-get purge"
fi
is_installed && fail "vantorel is still installed"
left=0
for i in "${!paths[@]}"; do
  now=no
  exists "${paths[$i]}" && now=yes
  [ "$now" = "${before[$i]}" ] || { fail "${paths[$i]}: existed before: ${before[$i]}, now: $now"; left=1; }
done
[ $left -eq 0 ] && pass "the package's ${#paths[@]} paths are as they were before"
installed_packages | cmp -s - "$work/packages.before" && pass "the installed packages are those of before" \
  || fail "the installed packages differ from before"

if [ $failures -gt 0 ]; then
  echo "--- game output ---"; tail -20 "$work/game.log" 2>/dev/null || true
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
