// Maps SDL key events onto Windows key messages and virtual-key codes.
#include "platform/linux/VirtualKeys.h"

#include "platform/core/BackendServices.h"

namespace platform::desktop {
namespace {

// Answers for keys whose code depends on where they sit, with 0 meaning that byLayout decides. A
// letter or punctuation key added here would stop following the user's layout.
int byPosition(SDL_Scancode scancode)
{
    // SDL's scancodes run 1 to 9 and then 0, while the virtual-key codes start at 0, so zero needs
    // its own line. SDL_SCANCODE_3 is two past SDL_SCANCODE_1 and gives kVkDigit0 + 1 + 2, the
    // code of digit 3.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return kVkDigit0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return kVkDigit0;
    // The keypad keeps its own codes whatever the layout; its digits are never the game's keys.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return kVkF1 + (scancode - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, so they are a second range, though
    // the results stay consecutive: F13 gives kVkF1 + 12 and F24 gives kVkF1 + 23.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return kVkF1 + 12 + (scancode - SDL_SCANCODE_F13);
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;  // as on Windows, with the extended bit
    case SDL_SCANCODE_KP_COMMA: return kVkSeparator;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    // Both sides give the one generic code. For Ctrl and Alt the extended bit still tells right
    // from left; for Shift nothing in the result does.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return kVkLeftWin;
    case SDL_SCANCODE_RGUI: return kVkRightWin;
    case SDL_SCANCODE_APPLICATION: return kVkApps;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kVkNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return kVkScroll;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_PRINTSCREEN: return kVkSnapshot;
    // Taken by position, since its keycode could otherwise make it the same key as the main
    // backslash, kVkOem5.
    case SDL_SCANCODE_NONUSBACKSLASH: return kVkOem102;
    default: return 0;
    }
}

// The keycode already follows the layout: on a French keyboard the key right of Tab arrives as
// SDLK_a and gives kVkLetterA. Characters not listed give 0, and such a key sends no message.
int byLayout(SDL_Keycode keycode)
{
    // SDL's letter keycodes are the lowercase ASCII values, with or without Shift, so SDLK_c gives
    // kVkLetterA + 2.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return kVkLetterA + (keycode - SDLK_a);
    switch (keycode) {
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    default: return 0;
    }
}

// PC set-1 scan codes for the lParam, for the keys whose code a program might look at.
int scanCodeFor(SDL_Scancode scancode)
{
    // A key not listed still gets its message, with scan code 0. Keys that share a code here, such
    // as the two Enters, are told apart by isExtended.
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_1: return 0x02;
    case SDL_SCANCODE_2: return 0x03;
    case SDL_SCANCODE_3: return 0x04;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 0x1C;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x38;
    case SDL_SCANCODE_F4: return 0x3E;
    case SDL_SCANCODE_F10: return 0x44;
    case SDL_SCANCODE_UP: return 0x48;
    case SDL_SCANCODE_LEFT: return 0x4B;
    case SDL_SCANCODE_RIGHT: return 0x4D;
    case SDL_SCANCODE_DOWN: return 0x50;
    default: return 0;
    }
}

// The keypad's Enter has the same virtual key and scan code as the main one, so this flag is all
// that separates them.
bool isExtended(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE: return true;
    default: return false;
    }
}

}  // namespace

int virtualKeyFor(SDL_Scancode scancode, SDL_Keycode keycode)
{
    // Position must come first: the French 6 key can carry the keycode SDLK_MINUS, which byLayout
    // would turn into kVkOemMinus instead of the digit.
    if (const int vk = byPosition(scancode)) return vk;
    return byLayout(keycode);
}

std::optional<KeyMessage> keyMessageFor(const SDL_KeyboardEvent& event)
{
    const int vk = virtualKeyFor(event.keysym.scancode, event.keysym.sym);
    if (vk == 0) return std::nullopt;
    KeyChange change{};
    change.virtualKey = vk;
    change.down = event.state == SDL_PRESSED;
    change.repeat = event.repeat != 0;
    // SDL's modifier state already counts this event's own key.
    change.altHeld = (event.keysym.mod & KMOD_ALT) != 0;
    change.ctrlHeld = (event.keysym.mod & KMOD_CTRL) != 0;
    // A press of Alt counts as held even if the modifier state lacks it. On release the state
    // decides: letting go of left Alt while right Alt is down leaves altHeld true.
    if (vk == VK_MENU) change.altHeld = change.down || (event.keysym.mod & KMOD_ALT) != 0;
    change.extended = isExtended(event.keysym.scancode);
    change.scanCode = scanCodeFor(event.keysym.scancode);
    // The KeyChange overload from the shared core, not a call back into this function.
    return keyMessageFor(change);
}

}  // namespace platform::desktop
