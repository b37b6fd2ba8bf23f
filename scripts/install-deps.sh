#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang
  libsdl2-dev libcairo2-dev libfontconfig-dev libfreetype-dev libfaudio-dev fonts-dejavu-core
  libx11-dev libxext-dev libwayland-dev wayland-protocols libdecor-0-plugin-1-cairo
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool openbox wmctrl x11-utils xauth imagemagick sox weston icewm libxdamage-dev libxtst-dev
)

# The 64-bit Windows build (mingw-w64) and its smoke test under Wine with a null audio sink.
packages+=(
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 pulseaudio zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
