#!/usr/bin/env bash
# The game holds none of what only tests link: no function or data that a test-only library
# defines is in the executable (the inline functions such a library shares with the layer it
# looks into are the layer's own, and are left out).
# usage: no_test_code.sh <executable> <test-only library>...
set -euo pipefail
game=$1
shift
defined=$(nm --defined-only "$@" | awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u)
if [ -z "$defined" ]; then
    echo "the test-only libraries define nothing: the check would pass anything"
    exit 1
fi
held=$(comm -12 <(echo "$defined") <(nm --defined-only "$game" | awk 'NF == 3 {print $3}' | sort -u))
if [ -n "$held" ]; then
    echo "$(basename "$game") holds what only tests may link:"
    c++filt <<<"$held"
    exit 1
fi
echo "$(basename "$game") holds none of the $(wc -l <<<"$defined") functions and data of the test-only libraries"
