// Forms the Windows key message for one key change.
#include "platform/core/KeyMessages.h"

#include "platform/core/BackendServices.h"

namespace platform {
namespace {

// lParam bits of a key message.
constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
constexpr LPARAM kPreviousBit = LPARAM{1} << 30;    // the key was down before this message
constexpr LPARAM kTransitionBit = LPARAM{1} << 31;  // the key is being released

}  // namespace

KeyMessage keyMessageFor(const KeyChange& change)
{
    // Alt turns keys into system keys unless Control is held too (then it is AltGr). F10 is a
    // system key on its own: it opens the menu bar on Windows.
    const bool system = (change.altHeld && !change.ctrlHeld) || change.virtualKey == VK_F10 ||
                        (change.virtualKey == VK_MENU && !change.ctrlHeld);
    KeyMessage message{};
    message.message = change.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    message.wParam = static_cast<WPARAM>(change.virtualKey);
    LPARAM lParam = 1;  // repeat count: one message per change
    lParam |= static_cast<LPARAM>(change.scanCode & 0xFF) << 16;
    if (change.extended) lParam |= kExtendedBit;
    if (change.altHeld && !change.ctrlHeld) lParam |= kAltHeldBit;
    if (!change.down || change.repeat) lParam |= kPreviousBit;
    if (!change.down) lParam |= kTransitionBit;
    message.lParam = lParam;
    return message;
}

}  // namespace platform
