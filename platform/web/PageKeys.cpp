// KeyboardEvent.code names to Windows virtual keys. Letters and punctuation go by their place on a
// US keyboard, as the code names them; the game's own keys (the main row's digits, the arrows,
// Enter, Esc) are the same on every layout.
#include "platform/web/PageKeys.h"

#include <array>

namespace platform::web {
namespace {

// Turns a page key event into a window message in two steps. keyPlaceFor finds a code's virtual
// key, scan code and extended flag: digits, numpad digits, function keys and letters are computed
// from the start of their run of virtual keys, and other keys are looked up in a table.
// keyMessageFor then adds the event's own state and hands the whole to the shared
// platform::keyMessageFor. Nothing is kept between calls, and an unknown code gives an empty
// result instead of a message.
struct NamedKey {
    std::string_view code;
    KeyPlace place;
};

// Searched from the top after the computed rules have failed. Left and right Shift have equal
// entries and can't be told apart afterwards, while the two Control, Alt and Enter keys differ in
// the extended flag. Numpad0 is listed because the numpad rule in keyPlaceFor starts at 1.
constexpr std::array kNamedKeys{
    NamedKey{"Escape", {VK_ESCAPE, 0x01, false}},
    NamedKey{"Enter", {VK_RETURN, 0x1C, false}},
    NamedKey{"NumpadEnter", {VK_RETURN, 0x1C, true}},
    NamedKey{"ArrowUp", {VK_UP, 0x48, true}},
    NamedKey{"ArrowLeft", {VK_LEFT, 0x4B, true}},
    NamedKey{"ArrowRight", {VK_RIGHT, 0x4D, true}},
    NamedKey{"ArrowDown", {VK_DOWN, 0x50, true}},
    NamedKey{"Backspace", {VK_BACK, 0, false}},
    NamedKey{"Tab", {VK_TAB, 0, false}},
    NamedKey{"Space", {VK_SPACE, 0, false}},
    NamedKey{"Insert", {VK_INSERT, 0, true}},
    NamedKey{"Delete", {VK_DELETE, 0, true}},
    NamedKey{"Home", {VK_HOME, 0, true}},
    NamedKey{"End", {VK_END, 0, true}},
    NamedKey{"PageUp", {VK_PRIOR, 0, true}},
    NamedKey{"PageDown", {VK_NEXT, 0, true}},
    NamedKey{"ShiftLeft", {VK_SHIFT, 0, false}},
    NamedKey{"ShiftRight", {VK_SHIFT, 0, false}},
    NamedKey{"ControlLeft", {VK_CONTROL, 0, false}},
    NamedKey{"ControlRight", {VK_CONTROL, 0, true}},
    NamedKey{"AltLeft", {VK_MENU, 0x38, false}},
    NamedKey{"AltRight", {VK_MENU, 0x38, true}},
    NamedKey{"MetaLeft", {kVkLeftWin, 0, false}},
    NamedKey{"MetaRight", {kVkRightWin, 0, false}},
    NamedKey{"ContextMenu", {kVkApps, 0, false}},
    NamedKey{"CapsLock", {VK_CAPITAL, 0, false}},
    NamedKey{"NumLock", {kVkNumLock, 0, false}},
    NamedKey{"ScrollLock", {kVkScroll, 0, false}},
    NamedKey{"Pause", {VK_PAUSE, 0, false}},
    NamedKey{"PrintScreen", {kVkSnapshot, 0, false}},
    NamedKey{"Numpad0", {VK_NUMPAD0, 0, false}},
    NamedKey{"NumpadDecimal", {VK_DECIMAL, 0, false}},
    NamedKey{"NumpadDivide", {VK_DIVIDE, 0, true}},
    NamedKey{"NumpadMultiply", {VK_MULTIPLY, 0, false}},
    NamedKey{"NumpadSubtract", {VK_SUBTRACT, 0, false}},
    NamedKey{"NumpadAdd", {VK_ADD, 0, false}},
    NamedKey{"NumpadComma", {kVkSeparator, 0, false}},
    NamedKey{"Semicolon", {kVkOem1, 0, false}},
    NamedKey{"Equal", {kVkOemPlus, 0, false}},
    NamedKey{"Comma", {kVkOemComma, 0, false}},
    NamedKey{"Minus", {kVkOemMinus, 0, false}},
    NamedKey{"Period", {kVkOemPeriod, 0, false}},
    NamedKey{"Slash", {kVkOem2, 0, false}},
    NamedKey{"Backquote", {kVkOem3, 0, false}},
    NamedKey{"BracketLeft", {kVkOem4, 0, false}},
    NamedKey{"Backslash", {kVkOem5, 0, false}},
    NamedKey{"BracketRight", {kVkOem6, 0, false}},
    NamedKey{"Quote", {kVkOem7, 0, false}},
    NamedKey{"IntlBackslash", {kVkOem102, 0, false}},
};

// The number after a code's prefix ("Digit7", "F11", "Numpad3"), or -1.
int numberAfter(std::string_view code, std::string_view prefix)
{
    // At least one and at most two characters may follow the prefix, so the value stays within 99
    // and can't overflow.
    if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2) return -1;
    int value = 0;
    for (const char c : code.substr(prefix.size())) {
        // The prefix "F" also matches a code such as "Fn", which has the right length and is
        // turned away here.
        if (c < '0' || c > '9') return -1;
        // For "F12" the value goes from 0 to 1 to 12.
        value = value * 10 + (c - '0');
    }
    return value;
}

// The set-1 scan codes of the main row's 1, 2 and 3 (the fire keys) and of F4 and F10.
int digitScanCode(int digit) { return digit >= 1 && digit <= 3 ? 0x01 + digit : 0; }
int functionScanCode(int number) { return number == 4 ? 0x3E : number == 10 ? 0x44 : 0; }

}  // namespace

// A rule that doesn't fit lets the code fall through to the next: "NumpadEnter" fails the numpad
// rule on its length and is then found in the table.
std::optional<KeyPlace> keyPlaceFor(std::string_view code)
{
    // "Digit2" gives kVkDigit0 + 2 with scan code 0x03; "Digit5" gets scan code 0.
    if (const int digit = numberAfter(code, "Digit"); digit >= 0 && digit <= 9)
        return KeyPlace{kVkDigit0 + digit, digitScanCode(digit), false};
    if (const int digit = numberAfter(code, "Numpad"); digit >= 1 && digit <= 9)
        return KeyPlace{VK_NUMPAD0 + digit, 0, false};
    // Function keys count from 1, hence the - 1: "F10" is kVkF1 + 9 with scan code 0x44.
    if (const int number = numberAfter(code, "F"); number >= 1 && number <= 24)
        return KeyPlace{kVkF1 + number - 1, functionScanCode(number), false};
    // The length is tested first, so code[3] exists when it is read. "KeyC" gives kVkLetterA + 2.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return KeyPlace{kVkLetterA + (code[3] - 'A'), 0, false};
    for (const NamedKey& named : kNamedKeys)
        if (named.code == code) return named.place;
    return std::nullopt;
}

// Pressing Alt counts as Alt held even if the page's flag is not set; on its release only the
// page's flag counts.
std::optional<KeyMessage> keyMessageFor(std::string_view code, bool down, bool repeat, bool altHeld, bool ctrlHeld)
{
    const std::optional<KeyPlace> place = keyPlaceFor(code);
    // The event pump posts nothing for an empty result.
    if (!place) return std::nullopt;
    KeyChange change{};
    change.virtualKey = place->virtualKey;
    change.down = down;
    change.repeat = repeat;
    // The browser's modifier state counts this event's own key as the desktop's does.
    change.altHeld = altHeld || (place->virtualKey == VK_MENU && down);
    // Control gets no such addition: the page's flag is passed on as it came.
    change.ctrlHeld = ctrlHeld;
    change.extended = place->extended;
    change.scanCode = place->scanCode;
    return platform::keyMessageFor(change);
}

}  // namespace platform::web
