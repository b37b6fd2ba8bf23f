// The single GameState: its creation on first use, its start-up step and the pause menu's actions.
#include "game/GameState.h"

#include <cstring>
#include <new>

#include "platform/win32.h"

namespace {

// Storage for the one GameState. It is never destroyed: the process ends with it still alive.
alignas(GameState) unsigned char gameStateStorage[sizeof(GameState)];
GameState* gameStatePointer = nullptr;
bool gameStateCreated = false;

constexpr int kQuitNormally = 0;
constexpr int kQuitOutOfMemory = 1;

}  // namespace

GameState& GameState::instance()
{
    if (!gameStateCreated) {
        // Zero-filled first, so whatever no constructor sets starts at zero. If a member's
        // construction throws, the flag stays clear and the failure goes to the caller.
        std::memset(gameStateStorage, 0, sizeof gameStateStorage);
        gameStatePointer = new (gameStateStorage) GameState();
        gameStateCreated = true;
    }
    return *gameStatePointer;
}

GameState::GameState() = default;

bool GameState::initialize()
{
    const bool levelReady = level.initialize();
    bool menuBuilt = true;
    try {
        menu.addItem(L"RESUME", [this] { resumeGame(); });
        menu.addItem(L"TITLE SCREEN", [this] { goToTitle(); });
        menu.addItem(L"QUIT", [this] { quit(kQuitNormally); });
    } catch (const std::bad_alloc&) {
        PostQuitMessage(kQuitOutOfMemory);
        menuBuilt = false;
    }
    // Without its ground targets the battle model must not be reset for a game, so the starting
    // mode is entered only when it is ready; start-up fails either way.
    if (levelReady) setMode(mode, false);
    return levelReady && menuBuilt;
}

void GameState::resumeGame()
{
    setMode(GameMode::Back, false);
}

void GameState::goToTitle()
{
    setMode(GameMode::Title, true);
}

void GameState::quit(int exitCode)
{
    PostQuitMessage(exitCode);
}
