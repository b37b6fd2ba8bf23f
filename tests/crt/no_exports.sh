#!/bin/sh
# Fails when an executable defines rand, srand or time for the libraries it loads.
status=0
for exe in "$@"; do
    found=$(nm -D --defined-only "$exe" | awk '$3 == "rand" || $3 == "srand" || $3 == "time" { print $3 }')
    if [ -n "$found" ]; then
        echo "$exe exports: $found"
        status=1
    fi
done
exit $status
