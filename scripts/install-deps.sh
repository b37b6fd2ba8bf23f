#!/usr/bin/env bash
# Installs the Debian packages one road needs, when any is missing: "play" builds and runs the game,
# "package" adds what making the Debian package needs, "windows" the cross compiler of the Windows
# build, "test" everything the tests need.
# Usage: install-deps.sh play|package|windows|test          install what is missing
#        install-deps.sh --list play|package|windows|test   print the names, one a line, and install nothing
set -euo pipefail

# Building the game (and its headless replay tool) and running it on a desktop: X11 with its
# shared-memory images, or Wayland (the frame plugin draws the window's title bar on compositors
# that leave that to the window).
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libcairo2-dev libfontconfig-dev libfreetype-dev libfaudio-dev libx11-dev libpng-dev
  fonts-dejavu-core
  libxext-dev libwayland-dev wayland-protocols
  libdecor-0-plugin-1-cairo
)

# The Debian package: CPack finds the executables it hands to dpkg-shlibdeps with file(1).
package_packages=(
  file
)

# The 64-bit Windows build, cross-compiled with mingw-w64.
windows_packages=(
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
)

# Only the tests: a second compiler (fuzzing), the test and benchmark libraries, a private X server
# with the tools that drive and read it, and picture and sound checks.
test_packages=(
  clang
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool openbox wmctrl x11-utils xauth imagemagick sox
)

# Only the tests: a Wayland compositor to nest in the private X server, another with xdg-activation
# (sway, headless) and jq to read what it says, a window manager that reads the Motif hints, and the
# X libraries of the desktop measuring aid.
test_packages+=(
  weston sway jq icewm libxdamage-dev libxtst-dev
)

# Only the tests: window managers that impose sizes of their own (i3's tiles; KWin's quick tiling,
# driven through its scripting on a private D-Bus), and grim for shots of sway's output.
test_packages+=(
  i3-wm kwin-x11 dbus-daemon dbus-bin grim
)

# Only the tests: the package checked (lintian, AppStream, the desktop entry) and installed.
test_packages+=(
  lintian appstream desktop-file-utils
)

# Only the tests: the Windows build's smoke test under Wine with a null audio sink, and its zip read back.
test_packages+=(
  wine wine64 pulseaudio unzip
)

usage() { echo "usage: $0 [--list] play|package|windows|test" >&2; exit 2; }

list_only=no
if [ "${1:-}" = "--list" ]; then
  list_only=yes
  shift
fi
[ $# -eq 1 ] || usage
case "$1" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${play_packages[@]}" "${windows_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

if [ "$list_only" = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  timeout 600 "${sudo_cmd[@]}" apt-get update -qq
  timeout 3600 "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
