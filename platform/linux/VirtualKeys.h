// The desktop's keys as the game hears them on Windows: virtual-key codes in WM_KEYDOWN/WM_KEYUP,
// or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held (so Alt+F4 keeps closing the window).
#pragma once

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <optional>

#include "platform/win32.h"

namespace platform::desktop {

// The virtual-key code for a key, 0 for a key the game's system has no code for.
// The main row's digits go by position (what Windows does on every layout), letters by layout.
int virtualKeyFor(SDL_Scancode scancode, SDL_Keycode keycode);

struct KeyMessage {
    UINT message;
    WPARAM wParam;  // the virtual-key code
    LPARAM lParam;  // repeat count, scan code, extended, context, previous state and transition bits
};

struct KeyChange {
    int virtualKey;
    bool down;
    bool repeat;     // the desktop's auto-repeat of a held key
    bool altHeld;    // either Alt key down (after this change)
    bool ctrlHeld;   // either Control key down (Ctrl+Alt is AltGr on Windows and stays a plain key)
    bool extended;   // a key of the enhanced keyboard (arrows, right Ctrl, keypad Enter, ...)
    int scanCode;    // the PC set-1 scan code, 0 when unknown
};

// The message for one key change, as Windows forms it.
KeyMessage keyMessageFor(const KeyChange& change);

// The whole road from an SDL key event to the message; nothing for keys without a code.
std::optional<KeyMessage> keyMessageFor(const SDL_KeyboardEvent& event);

}  // namespace platform::desktop
