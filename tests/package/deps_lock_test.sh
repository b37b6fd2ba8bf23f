#!/usr/bin/env bash
# The install script waits while another apt job holds a lock, and goes on once it is let go: the
# lock of apt's package lists (which apt-get update does not wait for by itself) and dpkg's
# front-end lock (apt-get install). The locks are a private apt root's, held here the way apt holds
# them, so the machine's own apt is never locked; the holder lets go once it has seen a second try,
# and the install that follows fails only on the private root's empty archive. Needs root, as the
# script runs apt without sudo only as root.
# Usage: deps_lock_test.sh PATH-TO-install-deps.sh
set -euo pipefail

install_deps=${1:?install-deps.sh}
here=$(dirname "$0")
[ "$(id -u)" -eq 0 ] || { echo "skipped: the script runs apt through sudo when not root"; exit 77; }
command -v apt-get >/dev/null || { echo "skipped: no apt-get"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

root=$(mktemp -d)
holder=
cleanup() {
  [ -z "$holder" ] || { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; } || true
  rm -rf "$root"
}
trap cleanup EXIT
source "$here/private-apt-root.sh"

# The script run on a road with nothing installed while LOCK is held: it must try again rather than
# give up (the holder sees a second try and lets go), then go on to the install; SAYS is what it
# prints while it waits, if anything.
check_lock() {
  local lock=$1 says=$2 log=$root/run.log status=0 i
  perl "$here/hold-apt-lock.pl" "$root/$lock" 2 >"$root/hold.log" 2>&1 &
  holder=$!
  for ((i = 0; i < 300; i++)); do
    grep -q '^held' "$root/hold.log" && break
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^held' "$root/hold.log" || { fail "$lock: could not be held: $(cat "$root/hold.log")"; return; }

  timeout 300 bash "$install_deps" package >"$log" 2>&1 || status=$?
  if grep -q '^opened 2 times' "$root/hold.log"; then
    pass "$lock held: the script tried again"
  else
    fail "$lock held: the script gave up (status $status): $(tail -3 "$log")"
  fi
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=
  if [ -n "$says" ] && ! grep -qF -- "$says" "$log"; then
    fail "$lock held: the script did not say '$says'"
  fi
  if grep -q '^E: Unable to locate package' "$log"; then
    pass "$lock let go: the script went on to the install (status $status on the empty archive)"
  else
    fail "$lock let go: the script did not reach the install (status $status): $(tail -3 "$log")"
  fi
}

check_lock var/lib/apt/lists/lock 'waiting for another apt job to finish (apt-get update)'
check_lock var/lib/dpkg/lock-frontend ''

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
