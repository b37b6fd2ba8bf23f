# What the Wine tests share, sourced by them: the Wine loader, a private virtual display, a fresh
# Wine prefix and the cleanup, every step with a time limit. The caller sets $work (a fresh folder
# this removes at the end) and an array pids of background processes to end.

# The 64-bit loader directly: no 32-bit Wine is needed for 64-bit programs. Debian keeps it off
# PATH (its `wine` there is a wrapper that looks for the 32-bit loader first); where it is not at
# Debian's place, `wine64` or `wine` on PATH is taken. VANTOREL_WINE names another one. Prints
# nothing when Wine is not installed.
wine_loader() {
  local loader=${VANTOREL_WINE:-/usr/lib/wine/wine64}
  [ -x "$loader" ] || loader=$(command -v wine64 || command -v wine || true)
  echo "$loader"
}

# Wine, its prefix and everything it writes stay in $work: no Mono or Gecko downloads, no debug
# chatter.
wine_environment() {
  export WINEPREFIX=$work/prefix
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Xvfb on a display it picks itself (told through a pipe), with one screen of the given geometry;
# exports DISPLAY. Wine's desktop process keeps the display it was started with, so this comes
# before the prefix.
start_virtual_display() {
  local geometry=$1 display
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  if ! read -r -t 20 display <"$work/display"; then
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$display
}

# Creates the prefix and writes the registry settings given on stdin (REGEDIT4 sections) together
# with ours: a crash prints its trace instead of waiting on a dialog. Status 77 when Wine cannot
# start on this machine at all, 1 when the settings cannot be written.
create_wine_prefix() {
  local wine=$1
  if ! timeout 120 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || [ ! -d "$WINEPREFIX/drive_c/windows/system32" ]; then
    cat "$work/wineboot.log"
    return 77
  fi
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n\n'
    cat
  } >"$work/settings.reg"
  local windows_path
  windows_path=$(timeout 10 "$wine" winepath -w "$work/settings.reg" 2>/dev/null) || return 1
  timeout 60 "$wine" regedit /S "$windows_path" || return 1
}

# Ends the prefix's Wine processes and the caller's background processes, and removes $work with
# the folder the Wine server kept for this prefix in /tmp.
wine_cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 10 wineserver -k >/dev/null 2>&1 || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  remove_wine_server_folder
  rm -rf "$work"
}

# The server's folder is named by the prefix's device and inode, in /tmp/.wine-UID or, as Debian's
# Wine makes it, in a /tmp/wine-XXXXXX of its own; an emptied parent goes too.
remove_wine_server_folder() {
  [ -d "${WINEPREFIX:-}" ] || return 0
  local name folder
  name=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for folder in /tmp/.wine-"$(id -u)"/"$name" /tmp/wine-*/"$name"; do
    [ -d "$folder" ] && [ -O "$folder" ] || continue
    rm -rf "$folder"
    rmdir "$(dirname "$folder")" 2>/dev/null || true
  done
}
