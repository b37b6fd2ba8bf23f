// Checks where the battle hands over to the rest of the game: the pause menu, the level's end, game over.
#include <gtest/gtest.h>

#include <string>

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

// The first frames of a wave, whatever came before it: the level start screen hands over to the
// battle, a shot is fired in that frame, and the battle's first updates follow. The shot must fly.
struct WaveBeginning {
    const char* name;
    void (*before)(GameState& game);  // brings the game to the point where the level start screen ends
};

// One battle update, a sixtieth of a second after the screen's last one.
void nextBattleFrame(GameState& game)
{
    ASSERT_TRUE(game.currentScreen);
    game.currentScreen->update(game.currentScreen->lastTickNs + 1000000000 / 60);
}

// A new game whose wave has begun and runs: the battle has had the updates that set `running`.
void midWave(GameState& game)
{
    game.setMode(GameMode::Title, false);
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Playing, false);
    nextBattleFrame(game);
    nextBattleFrame(game);
    ASSERT_TRUE(game.level.running);
}

void firstGame(GameState& game)
{
    game.level.running = false;  // as the game is constructed
    game.setMode(GameMode::Title, false);
    game.setMode(GameMode::NewGame, false);
}

void nextLevel(GameState& game)
{
    midWave(game);
    game.setMode(GameMode::LevelDone, true);
    game.setMode(GameMode::NextLevel, false);
}

void newGameAfterTitleScreenFromMenu(GameState& game)
{
    midWave(game);
    game.setMode(GameMode::Menu, true);
    game.menu.selected = 1;
    ASSERT_EQ(game.menu.labels[game.menu.selected], L"TITLE SCREEN");
    game.menu.actions[game.menu.selected]();
    ASSERT_EQ(game.mode, GameMode::Title);
    game.setMode(GameMode::NewGame, false);
}

void newGameAfterGameOver(GameState& game)
{
    midWave(game);
    game.setMode(GameMode::GameOver, false);
    game.setMode(GameMode::Title, false);  // where the initials entry goes when it is done
    game.setMode(GameMode::NewGame, false);
}

class ShotAtWaveStart : public ::testing::TestWithParam<WaveBeginning> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(GameState::instance().initialize()); }
};

TEST_P(ShotAtWaveStart, FliesFromTheWavesFirstStep)
{
    GameState& game = GameState::instance();
    LevelState& level = game.level;
    GetParam().before(game);
    ASSERT_EQ(game.mode, GameMode::LevelStart);
    game.setMode(GameMode::Playing, false);  // the level start screen's time is up

    level.cursorY = 0.2f;  // far from the middle base: the shot flies for 0.3 s
    InputEvent fire;
    fire.fire2 = KeyState::Pressed;
    fire.anyActivity = true;
    level.handleInput(fire);
    ASSERT_EQ(level.interceptors.size(), 1u);

    nextBattleFrame(game);  // restarts wave time at 0
    nextBattleFrame(game);  // the first step that moves anything
    ASSERT_EQ(level.interceptors.size(), 1u) << "the shot vanished without a blast";
    EXPECT_LT(level.interceptors[0].y, level.interceptors[0].startY);
    EXPECT_EQ(level.ammo[1], 9);
}

INSTANTIATE_TEST_SUITE_P(
    Battle, ShotAtWaveStart,
    ::testing::Values(WaveBeginning{"FirstGame", firstGame}, WaveBeginning{"NextLevel", nextLevel},
                      WaveBeginning{"NewGameAfterTitleScreenFromTheMenu", newGameAfterTitleScreenFromMenu},
                      WaveBeginning{"NewGameAfterGameOver", newGameAfterGameOver}),
    [](const ::testing::TestParamInfo<WaveBeginning>& info) { return std::string(info.param.name); });

}  // namespace
