// The high-score screen's timing and drawing.
#include "screens/HighScoreScreen.h"

#include <utility>

#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {
constexpr std::int32_t kTableRows = 12;
constexpr float kHeadingY = 0.05f;
constexpr float kNameX = 0.21875f;
constexpr float kScoreX = 0.4296875f;
constexpr float kFirstRowY = 0.15f;
constexpr float kRowStep = 0.083333336f;  // one text row at 12 rows
constexpr double kRevealSeconds = 0.1;    // between two rows appearing
constexpr std::int32_t kFooterRows = 24;
constexpr float kFooterY = 0.9f;
const std::wstring kHeading = L"HIGH SCORES:";
const std::wstring kBonusEvery = L"BONUS CITY EVERY";
const std::wstring kPointsWord = L"POINTS";
}  // namespace

HighScoreScreen::HighScoreScreen(std::wstring text) : bonusText(std::move(text)) {}

void HighScoreScreen::render()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const HighScoreTable& table = game.highScores;

    renderer.textColour = kRed;
    renderer.clear();
    renderer.textRows = kTableRows;
    renderer.drawString(kHeading, centredX(kCellsAt12, kHeading.size()), kHeadingY, false);

    // The rows appear a tenth of a second apart, summed in double precision.
    renderer.textColour = kWhite;
    const double capacity = static_cast<double>(table.capacity);
    double t = 0.0;
    float y = kFirstRowY;
    for (std::uint64_t i = 0; t < capacity * kRevealSeconds && i < table.capacity; ++i) {
        std::wstring name;
        std::uint32_t score = 0;
        table.getEntry(static_cast<std::int32_t>(i), name, score);
        if (t > elapsedSeconds) break;
        renderer.drawString(name, kNameX, y, false);
        renderer.drawNumber(score, kScoreX, y, 7);
        y += kRowStep;
        t += kRevealSeconds;
    }

    // "BONUS CITY EVERY", the interval in white, "POINTS": one centred line.
    const std::size_t n = bonusText.size();
    const std::size_t length = kBonusEvery.size() + 2 + n + kPointsWord.size();
    const float x0 = centredX(kCellsAt24, length);
    renderer.textColour = kRed;
    renderer.textRows = kFooterRows;
    renderer.drawString(kBonusEvery, x0, kFooterY, false);
    renderer.drawString(kPointsWord, x0 + static_cast<float>(kBonusEvery.size() + 2 + n) * kCellAt24, kFooterY, false);
    renderer.textColour = kWhite;
    renderer.drawString(bonusText, x0 + static_cast<float>(kBonusEvery.size() + 1) * kCellAt24, kFooterY, false);
}

bool HighScoreScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    // Going back destroys this screen; nothing of it is touched afterwards.
    if (elapsedSeconds > kShowSeconds) GameState::instance().switchScreen(ScreenType::Previous, false);
    return true;
}
