// The game-over screen's clock, passed on to the initials entry, and its drawing.
#include "screens/GameOverScreen.h"

#include <cmath>
#include <string>

#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {

constexpr std::size_t kDiscBrush = 2;      // the red disc, then the pulsing bar
constexpr std::int32_t kEndRows = 4;       // "THE END" in cells of a quarter of the height
constexpr float kDiscGrowth = 0.5f;        // radius gained per second, a fraction of the height
constexpr float kFullDisc = 1.0f;
constexpr float kTheEndY = 0.375f;
constexpr std::int32_t kEntryRows = 16;
constexpr float kCongratulationsY = 0.1f;
constexpr float kPleaseEnterY = 0.2f;
constexpr std::int32_t kInitialsRows = 12;
constexpr float kInitialsY = 0.8f;
constexpr float kBarY = 0.9f;
constexpr float kBarHeight = 0.01f;
constexpr std::int32_t kSlots = 3;
const std::wstring kTheEnd = L"THE END";
const std::wstring kCongratulations = L"CONGRATULATIONS";
const std::wstring kPleaseEnter = L"PLEASE ENTER YOUR INITIALS:";

}  // namespace

void GameOverScreen::render()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const InitialsEntry& entry = game.initials;

    renderer.textColour = kBlack;
    setBrushColour(renderer, kDiscBrush, kRed);
    renderer.clear();
    renderer.textRows = kEndRows;

    // The disc grows for 2 s and then fills the view at radius 1.
    float radius = static_cast<float>(elapsedSeconds * kDiscGrowth);
    if (!(radius >= 0 && radius <= kFullDisc)) radius = kFullDisc;
    renderer.fillCircle(0.5f, 0.5f, radius, kDiscBrush);
    // Black letters: they show only where the disc lies behind them.
    renderer.drawString(kTheEnd, centredX(kCellsAt4, kTheEnd.size()), kTheEndY, false);

    if (!entry.entryVisible) return;
    renderer.textColour = kWhite;
    renderer.textRows = kEntryRows;
    renderer.drawString(kCongratulations, centredX(kCellsAt16, kCongratulations.size()), kCongratulationsY, false);
    renderer.drawString(kPleaseEnter, centredX(kCellsAt16, kPleaseEnter.size()), kPleaseEnterY, false);

    renderer.textRows = kInitialsRows;
    const float xi = centredX(kCellsAt12, entry.letters.size());
    renderer.drawString(entry.letters, xi, kInitialsY, false);
    if (entry.confirmed) return;

    // The bar under the place being edited fades in and out once every 2 s.
    const double t = std::fmod(elapsedSeconds, 1.0);
    const bool oddSecond = static_cast<std::int64_t>(elapsedSeconds) % 2 != 0;
    const float alpha = static_cast<float>(oddSecond ? 1.0 - t : t);
    setBrushColour(renderer, kDiscBrush, D2D1_COLOR_F{1, 1, 1, alpha});
    const std::int32_t slot = entry.cursorSlot >= 0 && entry.cursorSlot < kSlots ? entry.cursorSlot : 0;
    renderer.fillRect(xi + static_cast<float>(slot) * kCellAt12, kBarY, kCellAt12, kBarHeight);
}

bool GameOverScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    // May return to the title and so destroy this screen: nothing of it is used afterwards.
    GameState::instance().initials.update(elapsedSeconds);
    return true;
}
