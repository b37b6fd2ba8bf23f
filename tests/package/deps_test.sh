#!/usr/bin/env bash
# The play command's packages stay apart from the test and Windows tools: the lists share no name,
# and, where apt knows the archive, nothing the play list depends on (recursively, without
# recommends, as the install runs) is one of the packages only the test command installs.
# Usage: deps_test.sh PATH-TO-install-deps.sh
set -euo pipefail

install_deps=${1:?install-deps.sh}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

mapfile -t play < <(timeout 30 bash "$install_deps" --list play | sort -u)
mapfile -t full < <(timeout 30 bash "$install_deps" --list test | sort -u)
mapfile -t packaging < <(timeout 30 bash "$install_deps" --list package | sort -u)
((${#play[@]} > 0)) || { echo "FAIL: the play list is empty"; exit 1; }
# What the test command installs beyond the play command.
mapfile -t extra < <(comm -13 <(printf '%s\n' "${play[@]}") <(printf '%s\n' "${full[@]}"))

# The test command installs everything the play command does.
missing=$(comm -23 <(printf '%s\n' "${play[@]}") <(printf '%s\n' "${full[@]}"))
[ -z "$missing" ] && pass "the test list holds the whole play list" || fail "not in the test list: $missing"
# The package test builds the package: the test list holds what packaging needs too.
missing=$(comm -23 <(printf '%s\n' "${packaging[@]}") <(printf '%s\n' "${full[@]}"))
[ -z "$missing" ] && pass "the test list holds the whole package list" || fail "not in the test list: $missing"

# The tools a player must not be made to install are in the test list alone.
before=$failures
for p in wine wine64 mingw-w64 g++-mingw-w64-x86-64 clang googletest libgtest-dev libbenchmark-dev xvfb lintian \
         imagemagick sox pulseaudio; do
  if printf '%s\n' "${play[@]}" | grep -qx -- "$p"; then
    fail "the play list installs $p"
  elif ! printf '%s\n' "${extra[@]}" | grep -qx -- "$p"; then
    fail "$p is not in the test list"
  fi
done
((failures == before)) && pass "the play list names none of the test and Windows tools"

# On a fresh machine: the play list's whole dependency closure, as apt resolves it from the archive.
if ! timeout 30 apt-cache show "${play[@]}" >/dev/null 2>&1; then
  echo "skipped the closure check: apt knows no archive here (run apt-get update)"
else
  closure=$(timeout 120 apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
              --no-breaks --no-replaces --no-enhances "${play[@]}" | grep -v '^ ' | tr -d '<>' | sort -u)
  count=$(wc -l <<<"$closure")
  ((count > ${#play[@]})) || fail "the closure of the play list is only $count packages"
  pulled=$(comm -12 <(printf '%s\n' "$closure") <(printf '%s\n' "${extra[@]}"))
  [ -z "$pulled" ] && pass "installing the play list ($count packages with its dependencies) brings none of the ${#extra[@]} test-only packages" \
    || fail "the play list pulls in: $(tr '\n' ' ' <<<"$pulled")"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
