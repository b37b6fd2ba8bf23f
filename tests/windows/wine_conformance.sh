#!/usr/bin/env bash
# Runs the Win32 behaviour tests of our layer, cross-built against Windows itself, under Wine on a
# virtual display: every case must pass there, except the cases of the *WineDiffers suites, where
# Wine 8 is known to part from our layer; each of those must still fail, so that its note stays true.
# usage: wine_conformance.sh <windows build dir>      exit 77: Wine cannot start on this machine
set -euo pipefail
# shellcheck source=tests/windows/wine_env.sh
source "$(dirname "$0")/wine_env.sh"
build=$1
exe=$build/vantorel-conformance.exe
differs='*WineDiffers.*'
skip=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

[ -f "$exe" ] || fail "no $exe"

wine=$(wine_loader)
if [ -z "$wine" ]; then
  echo "SKIP: Wine is not installed"
  exit $skip
fi

# A fresh prefix inside the build tree, removed at the end.
work=$(mktemp -d "$build/wine-conformance.XXXXXX")
pids=()
trap wine_cleanup EXIT
wine_environment

# No window manager: Wine then places and activates its windows itself, and nothing else moves
# them. Unmanaged windows close without waiting for a window manager that never answers. The tests
# move Wine's pointer away from their windows; the screen is large so that the X server's own
# pointer, in its middle, lies outside them too (at the top left), or its crossings would reach
# Wine as mouse moves.
step "starting a virtual display"
start_virtual_display 4000x3000x24 || fail "Xvfb did not start"

step "creating the Wine prefix"
status=0
create_wine_prefix "$wine" <<'EOF' || status=$?
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
EOF
if [ "$status" = 77 ]; then
  echo "SKIP: Wine cannot start on this machine"
  exit $skip
fi
[ "$status" = 0 ] || fail "could not write the Wine settings"

# The test executable's output, without Windows line ends; its status is the executable's.
run_cases() { timeout 120 "$wine" "$exe" "$@" 2>&1 | tr -d '\r'; }

# The full names of the cases a filter selects.
list_cases() {
  run_cases --gtest_list_tests --gtest_filter="$1" |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}

step "the cases that must hold on Windows"
cases=$(list_cases "-$differs") || fail "cannot list the cases"
expected=$(grep -c . <<<"$cases") || fail "no conformance cases found"
run_cases --gtest_filter="-$differs" >"$work/conformance.log" || {
  cat "$work/conformance.log"
  fail "a conformance case failed under Wine"
}
grep -qx "\[  PASSED  \] $expected tests\?\." "$work/conformance.log" || {
  cat "$work/conformance.log"
  fail "not all $expected conformance cases passed"
}
echo "all $expected cases pass"

step "the known differences between Wine and our layer"
differences=$(list_cases "$differs") || fail "cannot list the known differences"
if [ -n "$differences" ]; then
  run_cases --gtest_filter="$differs" >"$work/differences.log" || true
  while read -r name; do
    if grep -qF "[       OK ] $name (" "$work/differences.log"; then
      cat "$work/differences.log"
      fail "$name passes under Wine now: it is no longer a difference, move it to its suite"
    fi
    grep -qF "[  FAILED  ] $name (" "$work/differences.log" || {
      cat "$work/differences.log"
      fail "$name did not run to its end under Wine"
    }
    echo "differs as noted: $name"
  done <<<"$differences"
fi
echo "wine conformance ok"
