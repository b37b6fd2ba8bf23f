// The bonus city through a whole crossing: granted at the start of the hold, built into the next
// level's wave, and not granted again until the score reaches the next multiple.
#include <gtest/gtest.h>

#include "battle/LevelDoneScreen.h"
#include "game/GameFlowFixture.h"

namespace {

using namespace gameflow;

// The wave of the current level ends with these cities standing and no interceptor left.
LevelDoneScreen* endWave(GameState& game, std::uint32_t cities, std::uint32_t score)
{
    game.setMode(GameMode::Playing, false);
    game.level.ammo[0] = game.level.ammo[1] = game.level.ammo[2] = 0;
    game.level.citiesAlive = cities;
    game.level.score = score;
    game.setMode(GameMode::LevelDone, false);
    return dynamic_cast<LevelDoneScreen*>(game.currentScreen.get());
}

// Runs the tally frame by frame at 60 per second until it hands over; how many passes showed
// "BONUS CITY".
int runTally(GameState& game, LevelDoneScreen* done)
{
    int shown = 0;
    for (int frame = 1; frame < 60 * 20 && game.mode == GameMode::LevelDone; ++frame) {
        done->update(at(*done, frame / 60.0));
        if (game.mode == GameMode::LevelDone && done->bonusCityShown) ++shown;
    }
    return shown;
}

TEST(BonusCity, GrantedOnceAndStandingWhenTheNextLevelStarts)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    game.level.bonusCitiesAwarded = 0;
    game.level.bonusCityCursor = 0;
    game.level.bonusCityPending = false;

    // City 5 lost; the score has just passed 10000 (the tally adds 100 for each of the five).
    LevelDoneScreen* done = endWave(game, 0x1F, 9990);
    ASSERT_NE(done, nullptr);
    EXPECT_GT(runTally(game, done), 0);
    ASSERT_EQ(GameMode::LevelStart, game.mode);
    EXPECT_EQ(1u, game.level.bonusCitiesAwarded);
    EXPECT_FALSE(game.level.bonusCityPending);  // spent on the new level
    // The next level's wave starts with all six: the lost city is rebuilt.
    EXPECT_EQ(0x3Fu, game.level.citiesAtWaveStart);
    EXPECT_EQ(0x3Fu, game.level.citiesAlive);

    // The next tally, below 20000 with a city lost again: no second city for the same multiple.
    done = endWave(game, 0x3E, game.level.score);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(0, runTally(game, done));
    EXPECT_EQ(1u, game.level.bonusCitiesAwarded);
    EXPECT_EQ(0x3Eu, game.level.citiesAtWaveStart);

    // Past 20000: the second one.
    done = endWave(game, 0x3E, 20500);
    ASSERT_NE(done, nullptr);
    EXPECT_GT(runTally(game, done), 0);
    EXPECT_EQ(2u, game.level.bonusCitiesAwarded);
    EXPECT_EQ(0x3Fu, game.level.citiesAtWaveStart);
}

}  // namespace
