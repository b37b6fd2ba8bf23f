// The title's cycle with the high-score table, and its drawing.
#include "screens/TitleScreen.h"

#include "app/Clock.h"
#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {

struct TitleLine {
    const wchar_t* text;
    std::int32_t textRows;
    float cellsAcross;
    float y;
};

// The three lines, built afresh on every render; each is centred at its own size.
constexpr TitleLine kTitleLines[] = {
    {L"2018 QUELLMARK:", 16, kCellsAt16, 0.2f},
    {L"VANTOREL DEMO", 12, kCellsAt12, 0.4f},
    {L"PRESS ENTER", 24, kCellsAt24, 0.8f},
};

}  // namespace

void TitleScreen::render()
{
    Renderer& renderer = GameState::instance().renderer;
    renderer.clear();
    renderer.textColour = kRed;
    // Leaves textColour red and textRows 24, the last line's size.
    for (const TitleLine& line : kTitleLines) {
        const std::wstring text = line.text;
        renderer.textRows = line.textRows;
        renderer.drawString(text, centredX(line.cellsAcross, text.size()), line.y, false);
    }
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
