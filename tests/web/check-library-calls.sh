#!/usr/bin/env bash
# The game's module is linked with --wrap for the C runtime functions the game takes from the
# layer (rand, srand, time: the game's waves). A library built for the page that calls one of them
# by its own name would reach the game's versions and could shift the waves; the libraries call
# the C library's under the wrap's __real_ names instead (tools/web/libs/build-libs.sh). This fails,
# naming the object, for any object of the libraries the page was linked with (or of the prefixes
# given) that still asks for a wrapped name.
# usage: check-library-calls.sh <source tree> [library prefix...]
set -euo pipefail
root=$1
shift
# The wrapped names, as the module's link gives them.
mapfile -t wrapped < <(grep -o 'LINKER:--wrap=[^"]*' "$root/platform/web/CMakeLists.txt" |
                       sed 's/^LINKER://' | tr ',' '\n' | sed -n 's/^--wrap=//p')
[ "${#wrapped[@]}" -gt 0 ] || { echo "no --wrap in platform/web/CMakeLists.txt"; exit 1; }
prefixes=("$@")
if [ "${#prefixes[@]}" -eq 0 ]; then
  cache=$root/build/web-build/CMakeCache.txt
  [ -f "$cache" ] || { echo "no web build in $root/build/web-build: ./scripts/web.sh makes it"; exit 1; }
  IFS=';' read -r -a prefixes < <(sed -n 's/^VANTOREL_WEB_LIBS:[A-Z]*=//p' "$cache")
fi
archives=()
for prefix in "${prefixes[@]}"; do archives+=("$prefix"/lib/*.a); done
[ "${#archives[@]}" -gt 0 ] && [ -f "${archives[0]}" ] || { echo "no library archives in: ${prefixes[*]}"; exit 1; }
pattern=" U ($(IFS='|'; echo "${wrapped[*]}"))\$"
if found=$(emnm -u -A "${archives[@]}" 2> /dev/null | grep -E "$pattern"); then
  echo "objects of the page's libraries that would reach the game's ${wrapped[*]}:"
  echo "$found"
  exit 1
fi
echo "${#archives[@]} archives call none of: ${wrapped[*]}"
