// One frame's view of the nine game actions: pressed, held, released or idle.
#pragma once

#include <cstdint>

enum class InputAction : std::int32_t {
    Fire1 = 1,
    Fire2 = 2,
    Fire3 = 4,
    Up = 8,
    Down = 16,
    Left = 32,
    Right = 64,
    Enter = 128,
    Escape = 256,
};

enum class KeyState : std::int32_t {
    Idle = 0,      // up at the last poll and now
    Pressed = 1,   // went down since the last poll
    Held = 2,      // down at the last poll and now
    Released = 3,  // went up since the last poll
};

// Pressed or Held.
constexpr bool isDown(KeyState state)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(state) - 1) < 2u;
}

struct InputEvent {
    KeyState fire1 = KeyState::Idle;
    KeyState fire2 = KeyState::Idle;
    KeyState fire3 = KeyState::Idle;
    KeyState up = KeyState::Idle;
    KeyState down = KeyState::Idle;
    KeyState left = KeyState::Idle;
    KeyState right = KeyState::Idle;
    KeyState enter = KeyState::Idle;
    KeyState escape = KeyState::Idle;
    bool anyActivity = false;  // some action is not Idle
};
