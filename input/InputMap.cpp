// The nine game keys as action bits, and the per-frame edge states derived from them.
#include "input/InputMap.h"

#include "platform/win32.h"

namespace {

constexpr std::int32_t kDigit1 = 0x31;  // main-row digit keys; the keypad's codes are not bound
constexpr std::int32_t kDigit2 = 0x32;
constexpr std::int32_t kDigit3 = 0x33;

constexpr std::int32_t bit(InputAction action) { return static_cast<std::int32_t>(action); }

KeyState stateOf(std::uint32_t previous, std::uint32_t current, InputAction action)
{
    const auto mask = static_cast<std::uint32_t>(action);
    const bool wasDown = (previous & mask) != 0;
    const bool isDownNow = (current & mask) != 0;
    if (isDownNow) return wasDown ? KeyState::Held : KeyState::Pressed;
    return wasDown ? KeyState::Released : KeyState::Idle;
}

}  // namespace

InputMap::InputMap()
{
    bindings.insert_or_assign(bit(InputAction::Fire1), kDigit1);
    bindings.insert_or_assign(bit(InputAction::Fire2), kDigit2);
    bindings.insert_or_assign(bit(InputAction::Fire3), kDigit3);
    bindings.insert_or_assign(bit(InputAction::Up), VK_UP);
    bindings.insert_or_assign(bit(InputAction::Down), VK_DOWN);
    bindings.insert_or_assign(bit(InputAction::Left), VK_LEFT);
    bindings.insert_or_assign(bit(InputAction::Right), VK_RIGHT);
    bindings.insert_or_assign(bit(InputAction::Enter), VK_RETURN);
    bindings.insert_or_assign(bit(InputAction::Escape), VK_ESCAPE);
}

void InputMap::handleMessage(std::uint32_t message, std::uint64_t wParam)
{
    if (message == WM_ACTIVATEAPP) {
        // Losing activation drops every action at once; regaining it changes nothing.
        if (wParam == 0) {
            current = 0;
            previous = 0;
        }
        return;
    }
    // The system-key messages (sent while Alt is held, and for F10) count like the plain ones, so a
    // key released while Alt is down is seen as released instead of staying down for ever.
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool keyUp = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!keyDown && !keyUp) return;
    for (const auto& [actionBit, keyCode] : bindings) {
        if (static_cast<std::uint64_t>(keyCode) != wParam) continue;
        const auto mask = static_cast<std::uint32_t>(actionBit);
        if (keyDown)
            current |= mask;
        else
            current &= ~mask;
        return;  // every key code occurs once: the first match is the only one
    }
}

InputEvent InputMap::poll()
{
    InputEvent event;
    event.fire1 = stateOf(previous, current, InputAction::Fire1);
    event.fire2 = stateOf(previous, current, InputAction::Fire2);
    event.fire3 = stateOf(previous, current, InputAction::Fire3);
    event.up = stateOf(previous, current, InputAction::Up);
    event.down = stateOf(previous, current, InputAction::Down);
    event.left = stateOf(previous, current, InputAction::Left);
    event.right = stateOf(previous, current, InputAction::Right);
    event.enter = stateOf(previous, current, InputAction::Enter);
    event.escape = stateOf(previous, current, InputAction::Escape);
    event.anyActivity = (current | previous) != 0;
    previous = current;
    return event;
}
