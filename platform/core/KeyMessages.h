// The Windows key message for one change of a key, as every backend with a real keyboard forms it:
// WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held (so Alt+F4 keeps closing the
// window), with the lParam bits the keyboard driver sets. Only backends include this.
#pragma once

#include "platform/win32.h"

namespace platform {

// Codes beyond the few that win32.h names, with their Windows values.
constexpr int kVkLetterA = 0x41;    // 'A' .. 'Z' are 0x41 .. 0x5A
constexpr int kVkDigit0 = 0x30;     // '0' .. '9' of the main row
constexpr int kVkF1 = VK_F1;        // F1 .. F24 are 0x70 .. 0x87
constexpr int kVkLeftWin = 0x5B;
constexpr int kVkRightWin = 0x5C;
constexpr int kVkApps = 0x5D;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkSeparator = 0x6C;
constexpr int kVkOem1 = 0xBA;       // ;:
constexpr int kVkOemPlus = 0xBB;    // =+
constexpr int kVkOemComma = 0xBC;
constexpr int kVkOemMinus = 0xBD;
constexpr int kVkOemPeriod = 0xBE;
constexpr int kVkOem2 = 0xBF;       // /?
constexpr int kVkOem3 = 0xC0;       // `~
constexpr int kVkOem4 = 0xDB;       // [{
constexpr int kVkOem5 = 0xDC;       // \|
constexpr int kVkOem6 = 0xDD;       // ]}
constexpr int kVkOem7 = 0xDE;       // '"
constexpr int kVkOem102 = 0xE2;     // the extra key of European keyboards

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

}  // namespace platform
