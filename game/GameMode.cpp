// Names of the game's modes as logs and replays show them.
#include "game/GameMode.h"

const char* gameModeName(GameMode mode)
{
    switch (mode) {
    case GameMode::Back: return "Back";
    case GameMode::Title: return "Title";
    case GameMode::Menu: return "Menu";
    case GameMode::Playing: return "Playing";
    case GameMode::NewGame: return "NewGame";
    case GameMode::GameOver: return "GameOver";
    case GameMode::LevelDone: return "LevelDone";
    case GameMode::NextLevel: return "NextLevel";
    case GameMode::LevelStart: return "LevelStart";
    }
    return "?";
}
