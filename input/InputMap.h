// Turns the window's key messages into action bits, and each frame's poll into an InputEvent.
#pragma once

#include <cstdint>
#include <map>

#include "input/InputEvent.h"

class InputMap {
public:
    // The nine fixed bindings, in ascending order of bit.
    InputMap();

    // WM_KEYDOWN / WM_SYSKEYDOWN set an action's bit, WM_KEYUP / WM_SYSKEYUP clear it, losing
    // activation (WM_ACTIVATEAPP with 0) clears everything; other keys and messages change nothing.
    void handleMessage(std::uint32_t message, std::uint64_t wParam);
    // The edges since the last poll; then the current bits become the previous ones.
    InputEvent poll();

    std::map<std::int32_t, std::int32_t> bindings;  // action bit -> virtual-key code
    std::uint32_t current = 0;   // actions whose key is down now
    std::uint32_t previous = 0;  // actions that were down at the last poll
};
