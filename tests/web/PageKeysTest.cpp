// The page's keys, named by KeyboardEvent.code, reach the game as the very messages the desktop
// sends for the same physical key.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/VirtualKeys.h"
#include "platform/web/PageKeys.h"

namespace {

// Checks that two translators agree: one turns an SDL keyboard event into a Windows key message,
// the other does so from a browser key code and plain flags. Each table row names one physical key
// in both vocabularies, and the parameterized test feeds both sides the same presses and releases,
// then compares the results field by field. The desktop side serves as the reference, so a mistake
// shared by both would pass. A separate test covers codes that must give no message.
struct SameKey {
    const char* code;
    SDL_Scancode scancode;
    SDL_Keycode keycode;  // what a US layout types with it
};

class PageKeyTable : public ::testing::TestWithParam<SameKey> {};

// Starts from a zeroed event, so fields not set here are the same for every key; type and state
// are set together because SDL reports a press in both.
SDL_KeyboardEvent desktopEvent(const SameKey& key, bool down, bool repeat, Uint16 mod)
{
    SDL_KeyboardEvent event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.scancode = key.scancode;
    event.keysym.sym = key.keycode;
    event.keysym.mod = mod;
    return event;
}

TEST_P(PageKeyTable, SendsTheDesktopsMessage)
{
    const SameKey& key = GetParam();
    struct Change {
        bool down, repeat, alt, ctrl;
    };
    // In order: first press, auto-repeat, release, press and release with Alt, press with Ctrl and
    // Alt. Windows sends WM_SYSKEYDOWN for Alt with a key but WM_KEYDOWN once Ctrl is held too,
    // hence the last case.
    for (const Change change : {Change{true, false, false, false}, Change{true, true, false, false},
                                Change{false, false, false, false}, Change{true, false, true, false},
                                Change{false, false, true, false}, Change{true, false, true, true}}) {
        const Uint16 mod = (change.alt ? KMOD_LALT : 0) | (change.ctrl ? KMOD_LCTRL : 0);
        const auto desktop = platform::desktop::keyMessageFor(desktopEvent(key, change.down, change.repeat, mod));
        const auto page = platform::web::keyMessageFor(key.code, change.down, change.repeat, change.alt, change.ctrl);
        // The assertions leave the test here, before an empty optional could be dereferenced
        // below.
        ASSERT_TRUE(desktop.has_value());
        ASSERT_TRUE(page.has_value()) << key.code;
        EXPECT_EQ(page->message, desktop->message) << key.code << " down " << change.down << " alt " << change.alt;
        EXPECT_EQ(page->wParam, desktop->wParam) << key.code;
        // In Windows, lParam holds the scan code, extended-key flag and previous state; Enter and
        // NumpadEnter share VK_RETURN and differ only here.
        EXPECT_EQ(page->lParam, desktop->lParam) << key.code << " down " << change.down << " alt " << change.alt;
    }
}

// The code doubles as the test's name, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    GameAndCommonKeys, PageKeyTable,
    ::testing::Values(SameKey{"Digit1", SDL_SCANCODE_1, SDLK_1}, SameKey{"Digit2", SDL_SCANCODE_2, SDLK_2},
                      SameKey{"Digit3", SDL_SCANCODE_3, SDLK_3}, SameKey{"Digit0", SDL_SCANCODE_0, SDLK_0},
                      SameKey{"ArrowUp", SDL_SCANCODE_UP, SDLK_UP}, SameKey{"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN},
                      SameKey{"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT},
                      SameKey{"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
                      SameKey{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
                      SameKey{"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
                      SameKey{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, SameKey{"F4", SDL_SCANCODE_F4, SDLK_F4},
                      SameKey{"F10", SDL_SCANCODE_F10, SDLK_F10}, SameKey{"F13", SDL_SCANCODE_F13, SDLK_F13},
                      SameKey{"AltLeft", SDL_SCANCODE_LALT, SDLK_LALT}, SameKey{"AltRight", SDL_SCANCODE_RALT, SDLK_RALT},
                      SameKey{"ControlRight", SDL_SCANCODE_RCTRL, SDLK_RCTRL}, SameKey{"KeyA", SDL_SCANCODE_A, SDLK_a},
                      SameKey{"KeyZ", SDL_SCANCODE_Z, SDLK_z}, SameKey{"Numpad1", SDL_SCANCODE_KP_1, SDLK_KP_1},
                      SameKey{"Numpad0", SDL_SCANCODE_KP_0, SDLK_KP_0}, SameKey{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE},
                      SameKey{"Minus", SDL_SCANCODE_MINUS, SDLK_MINUS},
                      SameKey{"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS}),
    [](const auto& info) { return std::string(info.param.code); });

// Mostly near misses of accepted codes: a prefix alone, one character too many, a lower-case
// letter, and F0 and F25 on either side of Windows' F1 to F24.
TEST(PageKeys, CodesWithoutAWindowsKeySendNothing)
{
    for (const char* code : {"", "Unidentified", "Digit", "Digit10", "KeyAB", "Keya", "F0", "F25", "Fn", "Numpad",
                             "BrowserBack"})
        EXPECT_FALSE(platform::web::keyMessageFor(code, true, false, false, false).has_value()) << code;
}

}  // namespace
