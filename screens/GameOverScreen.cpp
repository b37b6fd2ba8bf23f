// The game-over screen's clock, passed on to the initials entry, and its drawing.
#include "screens/GameOverScreen.h"

#include "game/GameState.h"

void GameOverScreen::render()
{
    GameState::instance().renderer.clear();
}

bool GameOverScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    // May return to the title and so destroy this screen: nothing of it is used afterwards.
    GameState::instance().initials.update(elapsedSeconds);
    return true;
}
