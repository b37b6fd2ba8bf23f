// The level start screen's beeps, its hand-over to the battle, and its drawing over the battle.
#include "battle/LevelStartScreen.h"

#include <algorithm>

#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {
constexpr std::uint32_t kMultiplierCap = 99;  // the highest multiplier the announcement writes
constexpr std::int32_t kAnnouncementRows = 24;
constexpr float kPlayerLineY = 0.3f;
constexpr float kPointsLineY = 0.4f;
constexpr float kDefendLineY = 0.6f;
constexpr std::uint32_t kPlayerNumber = 1;    // the game has one player
const std::wstring kPlayer = L"PLAYER";
const std::wstring kPoints = L"X POINTS";
const std::wstring kDefend = L"DEFEND CITIES";
}  // namespace

LevelStartScreen::LevelStartScreen()
{
    const auto multiplier = static_cast<std::uint32_t>(GameState::instance().level.multiplier);
    multiplierText = std::to_wstring(std::min(multiplier, kMultiplierCap));
}

void LevelStartScreen::render()
{
    GameState& game = GameState::instance();
    // The paused battle beneath draws first; it clears the target.
    game.renderScreenBeneath();
    if (!active) return;  // the pause menu covers the announcement

    Renderer& renderer = game.renderer;
    renderer.textColour = kBlue;
    renderer.textRows = kAnnouncementRows;

    // "PLAYER 1": the word in blue, the number in red one blank cell after it.
    const float x1 = centredX(kCellsAt24, kPlayer.size() + 2);
    renderer.drawString(kPlayer, x1, kPlayerLineY, false);
    renderer.textColour = kRed;
    renderer.drawNumber(kPlayerNumber, x1 + static_cast<float>(kPlayer.size() + 1) * kCellAt24, kPlayerLineY, 1);

    // The multiplier in red, a blank cell, "X POINTS" in blue, centred as one line.
    const std::size_t m = multiplierText.size();
    const float x2 = centredX(kCellsAt24, m + kPoints.size() + 1);
    renderer.drawString(multiplierText, x2, kPointsLineY, false);
    renderer.textColour = kBlue;
    renderer.drawString(kPoints, x2 + static_cast<float>(m + 1) * kCellAt24, kPointsLineY, false);

    renderer.drawString(kDefend, centredX(kCellsAt24, kDefend.size()), kDefendLineY, false);
}

bool LevelStartScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    GameState& game = GameState::instance();
    // At most one warning sound per update; those a slow frame skips past are dropped.
    if (beepsPlayed < beepCount && elapsedSeconds > nextBeepTime) {
        game.sound.play(SoundWarning);
        nextBeepTime += beepInterval;
        ++beepsPlayed;
    }
    // Back to the battle: this screen is discarded and nothing of it is used afterwards.
    if (elapsedSeconds > duration) game.setMode(GameMode::Playing, false);
    return true;
}
