// The page's keys as the game hears them on Windows: a KeyboardEvent.code names a key by its place
// on the keyboard, whatever the layout, and becomes the same key message the desktop sends.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/KeyMessages.h"

namespace platform::web {

// What a key's code means to Windows: its virtual-key code, set-1 scan code (0 when no program
// looks at it) and whether it is a key of the enhanced keyboard.
struct KeyPlace {
    int virtualKey;
    int scanCode;
    bool extended;
};

// The key of a KeyboardEvent.code; nothing for a code Windows has no virtual key for.
std::optional<KeyPlace> keyPlaceFor(std::string_view code);

// The message for a key change of the page; nothing for keys without a code.
std::optional<KeyMessage> keyMessageFor(std::string_view code, bool down, bool repeat, bool altHeld, bool ctrlHeld);

}  // namespace platform::web
