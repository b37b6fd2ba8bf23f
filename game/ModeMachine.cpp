// The mode machine: where each frame's input goes, every transition between modes, and the screen
// stack that keeps covered screens.
#include "game/GameState.h"

#include <new>
#include <string>

#include "battle/LevelDoneScreen.h"
#include "battle/LevelScreen.h"
#include "battle/LevelStartScreen.h"
#include "platform/win32.h"
#include "screens/GameOverScreen.h"
#include "screens/HighScoreScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"

namespace {

constexpr int kQuitNormally = 0;
constexpr int kQuitOutOfMemory = 1;

}  // namespace

void GameState::dispatchInput()
{
    const InputEvent event = input.poll();
    if (!event.anyActivity) return;

    switch (mode) {
    case GameMode::Title:
        // Escape is tested first, so Escape and Enter together quit.
        if (event.escape != KeyState::Idle) {
            PostQuitMessage(kQuitNormally);
            return;
        }
        if (event.enter == KeyState::Pressed) setMode(GameMode::NewGame, false);
        return;
    case GameMode::Menu:
        menu.handleInput(event);
        return;
    case GameMode::Playing:
        level.handleInput(event);
        return;
    case GameMode::GameOver:
        initials.handleInput(event);
        return;
    case GameMode::LevelDone:
    case GameMode::LevelStart:
        if (event.escape == KeyState::Pressed) setMode(GameMode::Menu, true);
        return;
    case GameMode::Back:
    case GameMode::NewGame:
    case GameMode::NextLevel:
        return;
    }
}

void GameState::setMode(GameMode newMode, bool save)
{
    const GameMode oldMode = mode;
    if (save) modes.push_back(mode);
    mode = newMode;

    switch (newMode) {
    case GameMode::Back:
        if (modes.empty()) {
            // Nothing to go back to (the menu closed twice in one event, by Escape and by Enter on
            // "RESUME"): the current screen and its mode stay, so the game remains playable.
            mode = oldMode;
            return;
        }
        mode = modes.back();
        modes.pop_back();
        switchScreen(ScreenType::Previous, false);
        return;
    case GameMode::Title:
        clearStacks();
        switchScreen(ScreenType::Title, false);
        level.resetGame();
        return;
    case GameMode::Menu:
        switchScreen(ScreenType::Menu, true);
        menu.selected = 0;  // the menu always opens on its first item
        return;
    case GameMode::Playing:
        switchScreen(ScreenType::Previous, false);
        return;
    case GameMode::NewGame:
        clearStacks();
        switchScreen(ScreenType::Level, false);
        setMode(GameMode::LevelStart, false);
        return;
    case GameMode::GameOver:
        initials.begin();
        switchScreen(ScreenType::GameOver, false);
        return;
    case GameMode::LevelDone:
        switchScreen(ScreenType::LevelDone, true);
        return;
    case GameMode::NextLevel:
        switchScreen(ScreenType::Previous, false);
        level.advanceLevel();
        setMode(GameMode::LevelStart, false);
        return;
    case GameMode::LevelStart:
        switchScreen(ScreenType::LevelStart, true);
        return;
    }
}

void GameState::switchScreen(ScreenType type, bool push)
{
    if (type == ScreenType::Previous && !push && screens.empty()) {
        // Nothing to return to: keep the current screen rather than leave none.
        return;
    }

    try {
        // The old screen is gone, or stacked, before the new one is built. Stacking it can run out
        // of memory too; that ends the game the same way as a screen that cannot be made.
        if (push) {
            if (currentScreen) {
                currentScreen->pause();
                screens.push_back(std::move(currentScreen));
            }
        } else {
            currentScreen.reset();
        }

        switch (type) {
        case ScreenType::Previous:
            if (!screens.empty()) {
                currentScreen = std::move(screens.back());
                screens.pop_back();
                currentScreen->resume();
            }
            return;
        case ScreenType::Title:
            currentScreen = std::make_unique<TitleScreen>();
            return;
        case ScreenType::HighScores:
            currentScreen = std::make_unique<HighScoreScreen>(std::to_wstring(level.bonusCityEvery));
            return;
        case ScreenType::Level:
            currentScreen = std::make_unique<LevelScreen>();
            return;
        case ScreenType::Menu:
            currentScreen = std::make_unique<MenuScreen>();
            return;
        case ScreenType::GameOver:
            currentScreen = std::make_unique<GameOverScreen>();
            return;
        case ScreenType::LevelDone:
            currentScreen = std::make_unique<LevelDoneScreen>(level);
            return;
        case ScreenType::LevelStart:
            currentScreen = std::make_unique<LevelStartScreen>();
            return;
        }
        // Any other value: nothing is created and no screen is current.
    } catch (const std::bad_alloc&) {
        currentScreen.reset();  // no screen is current; the frame loop ends the program
        PostQuitMessage(kQuitOutOfMemory);
    }
}

void GameState::clearStacks()
{
    // The current screen first, then the stacked ones from the top down; with an empty stack the
    // current screen is left for the switch that always follows.
    while (!screens.empty()) {
        currentScreen = std::move(screens.back());
        screens.pop_back();
        currentScreen.reset();
    }
    modes.clear();
}

std::unique_ptr<ScreenBase> GameState::takeTopScreen()
{
    if (screens.empty()) return nullptr;
    std::unique_ptr<ScreenBase> top = std::move(screens.back());
    screens.pop_back();
    return top;
}

void GameState::pushScreen(std::unique_ptr<ScreenBase> screen)
{
    screens.push_back(std::move(screen));
}

void GameState::renderScreenBeneath()
{
    if (auto beneath = takeTopScreen()) {
        beneath->render();
        pushScreen(std::move(beneath));
    }
}
