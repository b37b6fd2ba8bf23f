// The desktop's keys reach the game with the virtual-key codes and messages Windows would send.
#include <gtest/gtest.h>

#include "platform/linux/VirtualKeys.h"

namespace {

using platform::desktop::keyMessageFor;
using platform::desktop::virtualKeyFor;

// Checks how SDL keyboard input becomes Windows key input, on two levels. The table of KeyCase
// rows runs virtualKeyFor, which picks a virtual-key code from a scancode and a keycode, once per
// row. The KeyMessages tests build whole SDL events with keyEvent, pass them to keyMessageFor and
// take apart the message, wParam and lParam that come back, or expect no result. Both functions
// are called directly, with no window or event queue in between.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int vk;
};

class VirtualKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTable, MapsToTheWindowsCode)
{
    EXPECT_EQ(virtualKeyFor(GetParam().scancode, GetParam().keycode), GetParam().vk);
}

// The telling rows are those whose scancode and keycode disagree: SDL_SCANCODE_1 with
// SDLK_AMPERSAND must give 0x31, so the scancode decides, while SDL_SCANCODE_Q with SDLK_a must
// give 'A', so the keycode does. Left and right Shift share one code, as do the two Ctrl keys.
INSTANTIATE_TEST_SUITE_P(
    GameAndCommonKeys, VirtualKeyTable,
    ::testing::Values(KeyCase{SDL_SCANCODE_1, SDLK_1, 0x31}, KeyCase{SDL_SCANCODE_2, SDLK_2, 0x32},
                      KeyCase{SDL_SCANCODE_3, SDLK_3, 0x33}, KeyCase{SDL_SCANCODE_0, SDLK_0, 0x30},
                      // the main row's digits go by position: AZERTY's "&" key is still VK '1'
                      KeyCase{SDL_SCANCODE_1, SDLK_AMPERSAND, 0x31},
                      KeyCase{SDL_SCANCODE_UP, SDLK_UP, VK_UP}, KeyCase{SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
                      KeyCase{SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT}, KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
                      KeyCase{SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
                      KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
                      KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE}, KeyCase{SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB},
                      KeyCase{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT}, KeyCase{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
                      KeyCase{SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL}, KeyCase{SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
                      KeyCase{SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU}, KeyCase{SDL_SCANCODE_F1, SDLK_F1, VK_F1},
                      KeyCase{SDL_SCANCODE_F4, SDLK_F4, VK_F4}, KeyCase{SDL_SCANCODE_F10, SDLK_F10, VK_F10},
                      KeyCase{SDL_SCANCODE_F12, SDLK_F12, VK_F12},
                      // letters go by layout: the key that types 'a' is VK 'A' wherever it sits
                      KeyCase{SDL_SCANCODE_A, SDLK_a, 'A'}, KeyCase{SDL_SCANCODE_Q, SDLK_a, 'A'},
                      KeyCase{SDL_SCANCODE_Z, SDLK_z, 'Z'},
                      // the keypad keeps its own codes, none of them the game's digits
                      KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, VK_NUMPAD0 + 1},
                      KeyCase{SDL_SCANCODE_KP_3, SDLK_KP_3, VK_NUMPAD0 + 3},
                      KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0},
                      KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
                      // a key without a Windows code is not sent at all
                      KeyCase{SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0}));

// Fills in the fields of a key event that these tests vary; the rest, such as the window ID, stay
// zero.
SDL_KeyboardEvent keyEvent(SDL_Scancode scancode, SDL_Keycode keycode, bool down, Uint16 mod = KMOD_NONE,
                           bool repeat = false)
{
    SDL_KeyboardEvent event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.scancode = scancode;
    event.keysym.sym = keycode;
    event.keysym.mod = mod;
    return event;
}

// Bit 29 of a key message's lParam is the context code, set while Alt is held. The shifts start
// from LPARAM{1} to work in lParam's own type; in a 32-bit int, bit 31 would be the sign.
constexpr LPARAM kContext = LPARAM{1} << 29;
// Set when the key was already down before this message.
constexpr LPARAM kPrevious = LPARAM{1} << 30;
// Set when the key is being released.
constexpr LPARAM kTransition = LPARAM{1} << 31;

TEST(KeyMessages, PlainKeysAreKeyDownAndKeyUp)
{
    const auto down = keyMessageFor(keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, true));
    // An empty result has to end the test here, because the checks below read through it.
    ASSERT_TRUE(down);
    EXPECT_EQ(down->message, WM_KEYDOWN);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(down->lParam & 0xFFFF, 1);  // repeat count
    // A fresh press has all three bits clear: the key was up, is not being released, and Alt is
    // not held.
    EXPECT_EQ(down->lParam & (kPrevious | kTransition | kContext), 0);

    const auto up = keyMessageFor(keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, false));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->message, WM_KEYUP);
    // A release sets both bits. Comparing with the whole mask catches a single missing bit, which
    // a test for non-zero would let through.
    EXPECT_EQ(up->lParam & (kPrevious | kTransition), kPrevious | kTransition);
}

TEST(KeyMessages, AutoRepeatIsAnotherKeyDownWithThePreviousStateSet)
{
    const auto repeat = keyMessageFor(keyEvent(SDL_SCANCODE_UP, SDLK_UP, true, KMOD_NONE, true));
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->message, WM_KEYDOWN);
    EXPECT_EQ(repeat->wParam, static_cast<WPARAM>(VK_UP));
    // This bit is what tells a held key from a new press, since message and wParam are the same
    // for both.
    EXPECT_NE(repeat->lParam & kPrevious, 0);
    EXPECT_EQ(repeat->lParam & kTransition, 0);
}

TEST(KeyMessages, AltCombinationsAreSystemKeysWithTheContextBit)
{
    // Alt+F4 as the default window procedure needs it to close the window.
    const auto altF4 = keyMessageFor(keyEvent(SDL_SCANCODE_F4, SDLK_F4, true, KMOD_LALT));
    ASSERT_TRUE(altF4);
    EXPECT_EQ(altF4->message, WM_SYSKEYDOWN);
    EXPECT_EQ(altF4->wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_NE(altF4->lParam & kContext, 0);

    const auto alt = keyMessageFor(keyEvent(SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT));
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->message, WM_SYSKEYDOWN);
    EXPECT_EQ(alt->wParam, static_cast<WPARAM>(VK_MENU));

    // By the time Alt itself comes up the modifiers are already empty, so WM_SYSKEYUP has to
    // follow from the key and not from the modifier state.
    const auto altUp = keyMessageFor(keyEvent(SDL_SCANCODE_LALT, SDLK_LALT, false, KMOD_NONE));
    ASSERT_TRUE(altUp);
    EXPECT_EQ(altUp->message, WM_SYSKEYUP);

    // Right Alt without Ctrl counts as plain Alt, and the release of a digit under it is a system
    // message too.
    const auto releasedUnderAlt = keyMessageFor(keyEvent(SDL_SCANCODE_1, SDLK_1, false, KMOD_RALT));
    ASSERT_TRUE(releasedUnderAlt);
    EXPECT_EQ(releasedUnderAlt->message, WM_SYSKEYUP);
    EXPECT_EQ(releasedUnderAlt->wParam, 0x31u);
}

TEST(KeyMessages, F10AloneIsASystemKeyAndAltGrIsNot)
{
    const auto f10 = keyMessageFor(keyEvent(SDL_SCANCODE_F10, SDLK_F10, true));
    ASSERT_TRUE(f10);
    EXPECT_EQ(f10->message, WM_SYSKEYDOWN);
    // With the context bit clear, a receiver can tell a lone F10 from Alt+F10.
    EXPECT_EQ(f10->lParam & kContext, 0);

    // Ctrl+Alt is AltGr on Windows: plain key messages.
    const auto altGr = keyMessageFor(keyEvent(SDL_SCANCODE_2, SDLK_2, true, KMOD_LCTRL | KMOD_RALT));
    ASSERT_TRUE(altGr);
    EXPECT_EQ(altGr->message, WM_KEYDOWN);
}

TEST(KeyMessages, ArrowsCarryTheExtendedBit)
{
    const auto left = keyMessageFor(keyEvent(SDL_SCANCODE_LEFT, SDLK_LEFT, true));
    ASSERT_TRUE(left);
    // Bit 24 is the extended-key flag. The arrow shares scan code 0x4B with the keypad's 4, so
    // this bit is what separates them.
    EXPECT_NE(left->lParam & (LPARAM{1} << 24), 0);
    EXPECT_EQ((left->lParam >> 16) & 0xFF, 0x4B);  // its PC scan code
    const auto one = keyMessageFor(keyEvent(SDL_SCANCODE_1, SDLK_1, true));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->lParam & (LPARAM{1} << 24), 0);
}

TEST(KeyMessages, KeysWithoutACodeSendNothing)
{
    // The table expects code 0 for this key; here that must become no result at all, not a message
    // with wParam 0.
    EXPECT_FALSE(keyMessageFor(keyEvent(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, true)));
}

}  // namespace
