#!/usr/bin/env bash
# The layer check catches what it must: a small tree with one bad include of each kind (and good
# ones beside them) must fail with exactly these complaints.
# usage: check_includes_catches.sh <check_includes.sh>
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/battle" "$tree/render" "$tree/platform/core" "$tree/platform/cairo" "$tree/platform/headless" \
    "$tree/platform/linux" "$tree/platform/web" \
    "$tree/tools/replay" "$tree/tests/app"

cat >"$tree/battle/Wave.h" <<'CODE'
#include <cstdint>
#include <vector>
CODE
cat >"$tree/battle/Wave.cpp" <<'CODE'
#include "battle/Wave.h"
#include "Wave.h"
#include "platform/win32.h"
#include "platform/crt.h"
#include <SDL.h>
#include <unistd.h>
#include "platform/core/WindowSystem.h"
#include "platform/headless/control.h"
#  include   "Missing.h"
#include "tools/replay/Runner.h"
#include VANTOREL_CONFIG
CODE
cat >"$tree/render/Draw.cpp" <<'CODE'
#include <cairo.h>
#include "battle/Wave.h"
CODE
cat >"$tree/platform/core/files.cpp" <<'CODE'
#include "platform/core/BackendServices.h"
#include "platform/headless/audio_control.h"
CODE
cat >"$tree/platform/headless/Peek.cpp" <<'CODE'
#include "platform/core/BackendServices.h"
#include "platform/core/HarnessServices.h"
CODE
cat >"$tree/platform/web/Page.cpp" <<'CODE'
#include "platform/core/BackendServices.h"
#include "platform/web/PageKeys.h"
#include "platform/linux/VirtualKeys.h"
#include "platform/core/HarnessServices.h"
CODE
cat >"$tree/platform/cairo/Font.cpp" <<'CODE'
#include "platform/web/PageImports.h"
CODE
cat >"$tree/platform/linux/WindowHandles.cpp" <<'CODE'
#include <SDL_syswm.h>
CODE
cat >"$tree/platform/linux/Presenter.cpp" <<'CODE'
#include <SDL.h>
#include <SDL_syswm.h>
CODE
cat >"$tree/platform/cairo/LineRowsAvx2.cpp" <<'CODE'
#include "platform/cairo/Avx2.h"
CODE
cat >"$tree/platform/cairo/LineRows.cpp" <<'CODE'
#include "platform/cairo/Avx2.h"
CODE
cat >"$tree/tools/replay/Run.cpp" <<'CODE'
#include "platform/core/HarnessServices.h"
#include "platform/core/BackendServices.h"
CODE
cat >"$tree/tests/app/Look.cpp" <<'CODE'
#include "platform/core/WindowState.h"
CODE

expected="battle/Wave.cpp:5: includes <SDL.h>, not of the standard library
battle/Wave.cpp:6: includes <unistd.h>, not of the standard library
battle/Wave.cpp:7: includes \"platform/core/WindowSystem.h\", which the game may not see
battle/Wave.cpp:8: includes \"platform/headless/control.h\", which the game may not see
battle/Wave.cpp:9: includes \"Missing.h\", which the game may not see
battle/Wave.cpp:10: includes \"tools/replay/Runner.h\", which the game may not see
battle/Wave.cpp:11: includes VANTOREL_CONFIG, which cannot be checked
render/Draw.cpp:1: includes <cairo.h>, not of the standard library
platform/core/files.cpp:2: includes platform/headless/audio_control.h, which is not for its side
platform/cairo/Font.cpp:1: includes platform/web/PageImports.h, which is not for its side
platform/web/Page.cpp:3: includes platform/linux/VirtualKeys.h, which is not for its side
platform/headless/Peek.cpp:2: includes platform/core/HarnessServices.h, which is not for its side
platform/web/Page.cpp:4: includes platform/core/HarnessServices.h, which is not for its side
tools/replay/Run.cpp:2: includes platform/core/BackendServices.h, which is not for its side
tests/app/Look.cpp:1: includes platform/core/WindowState.h, which is not for its side
platform/linux/Presenter.cpp:2: includes <SDL_syswm.h>, which only platform/linux/WindowHandles.cpp may include
platform/cairo/LineRows.cpp:1: includes \"platform/cairo/Avx2.h\", which only platform/cairo/LineRowsAvx2.cpp may include"

status=0
actual=$("$check" "$tree") || status=$?
if [ "$status" -ne 1 ]; then
    echo "the check ended with status $status on a tree with bad includes"
    exit 1
fi
if [ "$actual" != "$expected" ]; then
    echo "the check said:"
    echo "$actual"
    echo "where it should have said:"
    echo "$expected"
    exit 1
fi
echo "every bad include was named, and only those"
