// The high-score screen's timing and drawing.
#include "screens/HighScoreScreen.h"

#include <utility>

#include "game/GameState.h"

HighScoreScreen::HighScoreScreen(std::wstring text) : bonusText(std::move(text)) {}

void HighScoreScreen::render()
{
    GameState::instance().renderer.clear();
}

bool HighScoreScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    // Going back destroys this screen; nothing of it is touched afterwards.
    if (elapsedSeconds > kShowSeconds) GameState::instance().switchScreen(ScreenType::Previous, false);
    return true;
}
