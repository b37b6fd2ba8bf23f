#!/usr/bin/env bash
# The install script counts as missing only the packages that are not really installed: a package
# whose triggers are pending or awaited, or that is held or selected for removal, is there; one that
# is unpacked, half-installed, half-configured, left as config files, or unknown is not. Read from
# a private dpkg database made here.
# Usage: deps_status_test.sh PATH-TO-install-deps.sh
set -euo pipefail

install_deps=${1:?install-deps.sh}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
source "$(dirname "$0")/private-apt-root.sh"

# dpkg's state of a package, and whether it counts as installed; "absent" leaves it out of the database.
states=(
  "install ok installed=yes"
  "install ok triggers-pending=yes"
  "install ok triggers-awaited=yes"
  "hold ok installed=yes"
  "deinstall ok installed=yes"
  "install ok unpacked=no"
  "install ok half-configured=no"
  "install reinstreq half-installed=no"
  "deinstall ok config-files=no"
  "purge ok not-installed=no"
  "absent=no"
)

# One database entry, with the fields dpkg needs for the state.
entry() {
  local name=$1 status=$2
  printf 'Package: %s\nStatus: %s\nPriority: optional\nArchitecture: amd64\nVersion: 1.0\n' "$name" "$status"
  printf 'Maintainer: Nobody <nobody@example.org>\nDescription: a fixture\n'
  case "$status" in
    *triggers-pending) printf 'Triggers-Pending: ldconfig\n' ;;
    *triggers-awaited) printf 'Triggers-Awaited: %s\n' "$name" ;;
  esac
  echo
}

mapfile -t road < <(timeout 30 bash "$install_deps" --list package)
((${#road[@]} >= ${#states[@]})) || { echo "FAIL: the package road has fewer packages than the table"; exit 1; }

# Every state of the table on packages of the road, in turn.
expected=()
: >"$root/var/lib/dpkg/status"
for i in "${!road[@]}"; do
  row=${states[i % ${#states[@]}]}
  status=${row%=*}
  [ "$status" = absent ] || entry "${road[i]}" "$status" >>"$root/var/lib/dpkg/status"
  [ "${row##*=}" = yes ] || expected+=("${road[i]}")
done
got=$(timeout 30 bash "$install_deps" --missing package) || fail "--missing ended with status $?"
want=$(printf '%s\n' "${expected[@]}")
[ "$got" = "$want" ] && pass "missing: exactly the ${#expected[@]} packages not really installed" \
  || fail "missing: $(tr '\n' ' ' <<<"$got"), expected: $(tr '\n' ' ' <<<"$want")"

# A road whose packages are all there, some with triggers pending, installs nothing and asks apt
# nothing (apt here knows only an empty archive, so a call would fail).
: >"$root/var/lib/dpkg/status"
for i in "${!road[@]}"; do
  row=${states[i % 5]}
  entry "${road[i]}" "${row%=*}" >>"$root/var/lib/dpkg/status"
done
if out=$(timeout 60 bash "$install_deps" package 2>&1) && [ -z "$out" ]; then
  pass "a road already installed installs nothing"
else
  fail "a road already installed: $out"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
