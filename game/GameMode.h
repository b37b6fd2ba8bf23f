// The phases of the game and the screens a switch can make current.
#pragma once

#include <cstdint>

enum class GameMode : std::int32_t {
    Back = 0,        // transient: go back to the saved mode
    Title = 1,       // attract loop; the starting mode
    Menu = 2,        // pause menu open
    Playing = 3,     // battle running
    NewGame = 4,     // transient: start a game
    GameOver = 5,    // game over and initials entry
    LevelDone = 6,   // tally after a level
    NextLevel = 7,   // transient: advance to the next level
    LevelStart = 8,  // announcement of a level
};

enum class ScreenType : std::int32_t {
    Previous = 0,  // the most recently stacked screen comes back
    Title = 1,
    HighScores = 2,
    Level = 3,
    Menu = 4,
    GameOver = 5,
    LevelDone = 6,
    LevelStart = 7,
};

// The name a mode goes by in logs and replays ("Title", "LevelStart", …); "?" for other values.
const char* gameModeName(GameMode mode);
