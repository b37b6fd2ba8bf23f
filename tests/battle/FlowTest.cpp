// Checks where the battle hands over to the rest of the game: the pause menu, the level's end, game over.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/GameState.h"

namespace {

using battle_test::parkedMissile;

class BattleFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(GameState::instance().initialize()); }

    void SetUp() override
    {
        game.setMode(GameMode::NewGame, false);
        game.setMode(GameMode::Playing, false);
        ASSERT_EQ(game.mode, GameMode::Playing);
        level.missiles.clear();
        level.blasts.clear();
        level.interceptors.clear();
        level.running = true;
        level.clock = 0;
    }

    GameState& game = GameState::instance();
    LevelState& level = GameState::instance().level;
};

TEST_F(BattleFlow, EscapeAndFire1InOnePollPauseAndFire)
{
    level.missiles.push_back(parkedMissile());
    InputEvent event;
    event.escape = KeyState::Pressed;
    event.fire1 = KeyState::Pressed;
    event.anyActivity = true;
    level.handleInput(event);
    EXPECT_EQ(game.mode, GameMode::Menu);
    ASSERT_EQ(game.modes.size(), 1u);
    EXPECT_EQ(game.modes.back(), GameMode::Playing);
    EXPECT_EQ(level.interceptors.size(), 1u);
    EXPECT_EQ(level.ammo[0], 9);
}

TEST_F(BattleFlow, EscapeHeldDoesNotPause)
{
    InputEvent event;
    event.escape = KeyState::Held;
    event.anyActivity = true;
    level.handleInput(event);
    EXPECT_EQ(game.mode, GameMode::Playing);
}

class LastCity : public BattleFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(LastCity, EndsTheGameAtOnceWhateverIsLeft)
{
    const bool otherMissileLeft = GetParam();
    level.citiesAlive = 0x04;  // only city 2 stands
    const LevelPoint aim = level.targets[5];
    level.missiles.push_back(Missile{aim.x, 0.0f, aim.x, aim.y, 0.0, aim.x, 0.0f, 5, false});
    if (otherMissileLeft)
        level.missiles.push_back(parkedMissile());
    level.blasts.push_back(Blast{0.2f, 0.2f, 19.5, 0.0f, 0.0f, false, BlastPhase::Growing});

    level.update(20.0);
    EXPECT_EQ(game.mode, GameMode::GameOver);
    EXPECT_EQ(level.citiesAlive, 0u);
    EXPECT_EQ(level.missiles.size(), otherMissileLeft ? 1u : 0u);
    EXPECT_EQ(level.blasts.size(), 2u);  // the impact blast keeps the level from ending as well
}

INSTANTIATE_TEST_SUITE_P(Battle, LastCity, ::testing::Bool());

TEST_F(BattleFlow, LevelEndsWhenTheLastBlastHasFinished)
{
    level.addBlast({0.5f, 0.5f}, 10.0);
    level.update(11.95);
    EXPECT_TRUE(level.waveOver);
    EXPECT_EQ(game.mode, GameMode::Playing);

    level.update(12.0);
    EXPECT_TRUE(level.blasts.empty());
    EXPECT_EQ(game.mode, GameMode::LevelDone);
    EXPECT_FALSE(level.running);  // the tally stops the battle
}

TEST_F(BattleFlow, InterceptorsInFlightDoNotDelayTheLevelsEnd)
{
    level.cursorY = 0.1f;
    level.launchInterceptor(1);
    level.update(0.1);
    EXPECT_EQ(game.mode, GameMode::LevelDone);
    EXPECT_EQ(level.interceptors.size(), 1u);
}

}  // namespace
