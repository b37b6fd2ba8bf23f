#!/usr/bin/env bash
# Cross-compiles the game (and the Win32 behaviour tests) for 64-bit Windows and checks what came
# out: a GUI executable that needs only system DLLs, carries its manifest, and packs into the
# release zip, whose how-to-play names every key the game answers to.
# usage: cross_build.sh <source tree> <build dir> [sounds dir]
set -euo pipefail
src=$1
out=$2
sounds=${3:-}

fail() { echo "FAIL: $*" >&2; exit 1; }

configure=(cmake -S "$src/platform/windows" -B "$out"
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake"
  -DCMAKE_BUILD_TYPE=Release -DVANTOREL_WERROR=ON -DVANTOREL_WINDOWS_PROBE=ON -DVANTOREL_WINDOWS_CONFORMANCE=ON
  -DVANTOREL_SOUNDS_DIR="$sounds")
timeout 120 "${configure[@]}" >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; fail "configure"; }
timeout 400 cmake --build "$out" -j"$(nproc)" || fail "build"
timeout 60 cmake --build "$out" --target release || fail "release zip"

exe=$out/vantorel.exe
[ -f "$exe" ] || fail "no vantorel.exe"
[ -f "$out/vantorel-conformance.exe" ] || fail "no vantorel-conformance.exe"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Magic.*020b' <<<"$headers" || fail "not a 64-bit executable"
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "not a GUI executable"

# Only the system's own libraries: the C++ runtime is linked in.
dlls=$(grep 'DLL Name' <<<"$headers" | awk '{print tolower($3)}' | sort -u | tr '\n' ' ')
echo "imports: $dlls"
for need in user32.dll ole32.dll d2d1.dll dwrite.dll xaudio2_9.dll kernel32.dll; do
  grep -qw "$need" <<<"$dlls" || fail "does not import $need"
done
for dll in $dlls; do
  case $dll in
    kernel32.dll | user32.dll | ole32.dll | d2d1.dll | dwrite.dll | xaudio2_9.dll | msvcrt.dll | \
      api-ms-win-*) ;;
    *) fail "depends on $dll, which Windows does not ship" ;;
  esac
done

# The manifest is in the resources.
manifest=$(strings -n 8 "$exe" | tr -d '\r')
grep -q 'requestedExecutionLevel level="asInvoker" uiAccess="false"' <<<"$manifest" || fail "manifest missing"
if grep -qi 'dpiAware' <<<"$manifest"; then fail "the manifest declares DPI awareness"; fi

# The release zip: the game, its sounds folder and how to play.
zip=$out/vantorel-windows.zip
listing=$(unzip -Z1 "$zip") || fail "no release zip"
for entry in ZembrikVantorel/vantorel.exe ZembrikVantorel/HOW-TO-PLAY.txt ZembrikVantorel/sounds/; do
  grep -qx "$entry" <<<"$listing" || fail "release zip lacks $entry"
done
if [ -n "$sounds" ]; then
  for wav in bonus explosion fire warning count; do
    grep -qx "ZembrikVantorel/sounds/$wav.wav" <<<"$listing" || fail "release zip lacks sounds/$wav.wav"
  done
fi
# How to play names every key the game answers to, each arrow by its name.
howto=$(unzip -p "$zip" ZembrikVantorel/HOW-TO-PLAY.txt) || fail "the release zip's HOW-TO-PLAY.txt cannot be read"
for key in Enter Esc Up Down Left Right 1 2 3; do
  grep -qw -- "$key" <<<"$howto" || fail "HOW-TO-PLAY.txt does not name the key $key"
done
echo "windows build ok: $(stat -c %s "$exe") bytes"
