// Brings the one GameState to a known place before a test: set up once, then back on the title.
#pragma once

#include <cstdint>
#include <optional>

#include "game/GameState.h"
#include "platform/win32.h"

namespace gameflow {

constexpr std::int64_t kSecond = 1000000000;  // the game's clock counts nanoseconds

// The clock at `seconds` of the screen's own time.
inline std::int64_t at(const ScreenBase& screen, double seconds)
{
    return screen.lastTickNs - static_cast<std::int64_t>(screen.elapsedSeconds * kSecond) +
           static_cast<std::int64_t>(seconds * kSecond);
}

// The code of a quit request waiting in the queue, if any; empties the queue.
inline std::optional<int> takeQuitCode()
{
    std::optional<int> code;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT && !code) code = static_cast<int>(msg.wParam);
    return code;
}

// The game set up (once per test program) and freshly on the title: starting high scores, keys up,
// queue empty.
inline GameState& freshTitle()
{
    GameState& game = GameState::instance();
    static const bool ready = game.initialize();
    (void)ready;
    game.highScores = HighScoreTable();
    game.input.current = 0;
    game.input.previous = 0;
    game.setMode(GameMode::Title, false);
    takeQuitCode();
    return game;
}

// Sends one key message and runs the frame's input dispatch.
inline void keyDown(GameState& game, int key)
{
    game.input.handleMessage(WM_KEYDOWN, static_cast<std::uint64_t>(key));
}
inline void keyUp(GameState& game, int key)
{
    game.input.handleMessage(WM_KEYUP, static_cast<std::uint64_t>(key));
}
inline void tap(GameState& game, int key)
{
    keyDown(game, key);
    game.dispatchInput();
    keyUp(game, key);
    game.dispatchInput();
}

template <typename Screen>
bool currentIs(const GameState& game)
{
    return dynamic_cast<const Screen*>(game.currentScreen.get()) != nullptr;
}

template <typename Screen>
bool stackedAt(const GameState& game, std::size_t fromBottom)
{
    return fromBottom < game.screens.size() && dynamic_cast<const Screen*>(game.screens[fromBottom].get()) != nullptr;
}

}  // namespace gameflow
