// The one object that holds the whole game: screens, modes and every model.
#pragma once

#include <deque>
#include <memory>

#include "app/ScreenBase.h"
#include "audio/SoundPlayer.h"
#include "battle/LevelState.h"
#include "game/GameMode.h"
#include "game/HighScoreTable.h"
#include "game/MenuModel.h"
#include "input/InputMap.h"
#include "render/Renderer.h"
#include "screens/InitialsEntry.h"

using ScreenStack = std::deque<std::unique_ptr<ScreenBase>>;
using ModeStack = std::deque<GameMode>;

class GameState {
public:
    // The single GameState, created on first use and never destroyed.
    static GameState& instance();

    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Lays out the ground, builds the menu and enters the starting mode; false: start-up fails.
    bool initialize();

    // Polls the keyboard once and hands the event to whatever the current mode selects.
    void dispatchInput();
    void setMode(GameMode newMode, bool save);
    void switchScreen(ScreenType type, bool push);
    void clearStacks();
    std::unique_ptr<ScreenBase> takeTopScreen();
    void pushScreen(std::unique_ptr<ScreenBase> screen);
    // Draws the screen the current one covers (the top of the stack) as its background; the stack
    // is the same afterwards.
    void renderScreenBeneath();

    // The menu's actions.
    void resumeGame();
    void goToTitle();
    void quit(int exitCode);

    std::unique_ptr<ScreenBase> currentScreen;
    HighScoreTable highScores;
    Renderer renderer;
    InputMap input;
    SoundPlayer sound;
    MenuModel menu;
    LevelState level;
    InitialsEntry initials;
    ScreenStack screens;
    ModeStack modes;
    GameMode mode = GameMode::Title;

private:
    GameState();
    ~GameState() = default;
};
