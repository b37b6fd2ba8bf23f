// What test harnesses (the tests and the replay tool) may learn of the core beyond the Win32 calls:
// its windows, the game's quit request and COM's state. What they may do to the game goes through
// their backend's own controls (platform/headless/control.h). Game code and backends never include
// this.
#pragma once

#include <optional>

#include "platform/core/WindowFacts.h"

namespace platform {

// The code of the first PostQuitMessage made on this thread since the last reset, if any.
std::optional<int> firstQuitRequest();

// How many CoInitialize calls of this thread are not yet matched by CoUninitialize.
int comInitializationCount();

}  // namespace platform
