// The desktop's keys as the game hears them on Windows: virtual-key codes in WM_KEYDOWN/WM_KEYUP,
// or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held (so Alt+F4 keeps closing the window).
#pragma once

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <optional>

#include "platform/core/KeyMessages.h"
#include "platform/win32.h"

namespace platform::desktop {

// The virtual-key code for a key, 0 for a key the game's system has no code for.
// The main row's digits go by position (what Windows does on every layout), letters by layout.
int virtualKeyFor(SDL_Scancode scancode, SDL_Keycode keycode);

// The message itself is formed as on every backend (platform/core/KeyMessages.h).
using platform::KeyChange;
using platform::KeyMessage;
using platform::keyMessageFor;

// The whole road from an SDL key event to the message; nothing for keys without a code.
std::optional<KeyMessage> keyMessageFor(const SDL_KeyboardEvent& event);

}  // namespace platform::desktop
