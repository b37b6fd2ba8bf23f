// The title's cycle with the high-score table, and its drawing.
#include "screens/TitleScreen.h"

#include "app/Clock.h"
#include "game/GameState.h"

void TitleScreen::render()
{
    GameState::instance().renderer.clear();
}

bool TitleScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    if (elapsedSeconds > kShowSeconds) {
        elapsedSeconds = 0;
        savedElapsedSeconds = 0;
        // Covers and pauses this screen; it is resumed when the table goes away.
        GameState::instance().switchScreen(ScreenType::HighScores, true);
    }
    return true;
}

void TitleScreen::resume()
{
    elapsedSeconds = savedElapsedSeconds;
    active = true;
    elapsedSeconds = 0;  // unlike the other screens, the title starts its time afresh
    lastTickNs = nowNanoseconds();
}
