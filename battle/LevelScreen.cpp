// The battle screen's update (wave time and the simulation step) and its drawing.
#include "battle/LevelScreen.h"

#include "game/GameState.h"

void LevelScreen::render()
{
    GameState::instance().renderer.clear();
}

bool LevelScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    LevelState& level = GameState::instance().level;
    const bool waveWasPrepared = level.newWave;
    level.newWave = false;
    if (waveWasPrepared) {
        // The wave begins at wave time 0.
        savedElapsedSeconds = 0;
        elapsedSeconds = 0;
    } else {
        level.running = true;
    }
    // The step may end the game and replace this screen: nothing of it is used afterwards.
    level.update(elapsedSeconds);
    return true;
}
