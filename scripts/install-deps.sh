#!/usr/bin/env bash
# Installs the Debian packages one road needs, when any is missing: "play" builds and runs the game,
# "package" adds what making the Debian package needs, "windows" the cross compiler of the Windows
# build, "web" the browser build's toolchain and sources, "test" everything the tests need.
# Usage: install-deps.sh play|package|windows|web|test            install what is missing
#        install-deps.sh --list play|package|windows|web|test     print the names, one a line, and install nothing
#        install-deps.sh --missing play|package|windows|web|test  print the names not installed, and install nothing
# Another apt or dpkg job holding its lock is waited for, up to ten minutes, as apt's own
# DPkg::Lock::Timeout waits. dpkg-query and apt-get read DPKG_ADMINDIR and APT_CONFIG as usual.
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

# The game for the browser: Debian's emscripten (with node and its modules), the build tools (with
# dpkg-dev, which unpacks Debian's source packages of the libraries, and a native compiler for the
# sound generator), what brings old configure scripts up to date, and the font the page carries.
web_packages=(
  build-essential emscripten autotools-dev fonts-dejavu-core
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
  weston sway jq icewm libxdamage-dev libxtst-dev dbus-daemon
)

# Only the tests: window managers that impose sizes of their own (i3's tiles; KWin's quick tiling,
# driven through its scripting on a private D-Bus), grim for shots of sway's output, and GNOME's
# and KDE's Wayland compositors for outputs scaled by 2.
test_packages+=(
  i3-wm kwin-x11 dbus-daemon dbus-bin grim mutter kwin-wayland
)

# Only the tests: a debugger to attach to the running game, and Debian 13's SDL 2 built from its
# source package for the desktop tests (tests/desktop/debian-sdl.sh): the archive's keys, and those
# of that package's build dependencies that the game's own build does not bring (Debian 12's
# libsdl2-dev depends on the others; dpkg-source comes with build-essential).
test_packages+=(
  gdb debian-archive-keyring
  fcitx-libs-dev libpipewire-0.3-dev libvulkan-dev
)

# Only the tests: the desktops most players run, GNOME's compositor and KDE's, nested in the private X
# server with a session bus of their own; and a virtual keyboard that types into sway.
test_packages+=(
  mutter kwin-wayland dbus-daemon wtype
)

# Only the tests: the package checked (lintian, AppStream, the desktop entry) and installed.
test_packages+=(
  lintian appstream desktop-file-utils
)

# Only the tests: the Windows build's smoke test under Wine with a null audio sink, and its zip read back.
test_packages+=(
  wine wine64 pulseaudio unzip
)

# Only the tests: the browser the page is tested in, driven through its DevTools protocol from node.
# npm comes with Debian's nodejs as a package of its own, and with other builds of node inside it.
test_packages+=(
  chromium
)
command -v npm > /dev/null || test_packages+=(npm)

usage() { echo "usage: $0 [--list|--missing] play|package|windows|web|test" >&2; exit 2; }

show=install
case "${1:-}" in
  --list) show=list; shift ;;
  --missing) show=missing; shift ;;
esac
[ $# -eq 1 ] || usage
case "$1" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${play_packages[@]}" "${windows_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}" "${web_packages[@]}"
                  "${test_packages[@]}") ;;
  *) usage ;;
esac

if [ "$show" = list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# A package counts as installed when its files are unpacked and configured: dpkg's "installed", and
# the two states a configured package passes through while triggers run (its own pending, or
# awaiting another package's). Whether it is wanted, held or selected for removal does not matter;
# everything else (not known, config-files, unpacked, half-installed, half-configured) is missing.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
              awk '$2 == "installed" || $2 == "triggers-pending" || $2 == "triggers-awaited" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done

if [ "$show" = missing ]; then
  ((${#missing[@]} == 0)) || printf '%s\n' "${missing[@]}"
  exit 0
fi
((${#missing[@]})) || exit 0

lock_wait=600
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Runs apt-get, waiting for another apt or dpkg job to finish: apt waits for dpkg's lock itself
# (DPkg::Lock::Timeout), but gives up at once on the lock of its package lists or its download
# folder, so a run that stopped at one of those is tried again until the same time has passed.
# Its messages are read in the C locale for that, and shown as they come.
apt_get() {
  local limit=$1 deadline=$((SECONDS + lock_wait)) errors status said=no
  shift
  errors=$(mktemp)
  while :; do
    status=0
    { timeout "$limit" "${sudo_cmd[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1 1>&3 | tee "$errors" >&2; } 3>&1 || status=$?
    if ((status == 0)) || ! grep -q '^E: Could not get lock' "$errors" || ((SECONDS >= deadline)); then
      rm -f "$errors"
      return "$status"
    fi
    [ "$said" = yes ] || echo "waiting for another apt job to finish (apt-get $1)"
    said=yes
    sleep 3
  done
}

echo "installing: ${missing[*]}"
apt_get 600 update -qq
apt_get 3600 install -y -qq --no-install-recommends "${missing[@]}"
