// The level start screen's beeps, its hand-over to the battle, and its drawing over the battle.
#include "battle/LevelStartScreen.h"

#include <algorithm>

#include "game/GameState.h"

namespace {
constexpr std::uint32_t kMultiplierCap = 99;  // the highest multiplier the announcement writes
}

LevelStartScreen::LevelStartScreen()
{
    const auto multiplier = static_cast<std::uint32_t>(GameState::instance().level.multiplier);
    multiplierText = std::to_wstring(std::min(multiplier, kMultiplierCap));
}

void LevelStartScreen::render()
{
    GameState& game = GameState::instance();
    // The paused battle beneath draws first; it clears the target.
    if (auto beneath = game.takeTopScreen()) {
        beneath->render();
        game.pushScreen(std::move(beneath));
    }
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
