// The three screens of a level: wave time of the battle, the announcement's beeps and hand-over,
// and the bonus tally.
#include <gtest/gtest.h>

#include "battle/LevelDoneScreen.h"
#include "battle/LevelScreen.h"
#include "battle/LevelStartScreen.h"
#include "game/GameFlowFixture.h"

namespace {

using namespace gameflow;

// A new game, on its announcement.
GameState& announcing()
{
    // NewGame leads on to the announcement, so the current screen is a LevelStartScreen when this
    // returns.
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    return game;
}

TEST(LevelStartScreen, WritesTheMultiplierCappedAt99)
{
    GameState& game = announcing();
    struct Case {
        std::int32_t multiplier;
        const wchar_t* text;
    };
    // 100 is the first value over the cap. -1 also reads 99, as it would if compared as the
    // unsigned number 4294967295. The screen takes its text when it is constructed, so the
    // multiplier is set before each temporary is made.
    for (const Case& c : {Case{1, L"1"}, Case{50, L"50"}, Case{99, L"99"}, Case{100, L"99"}, Case{-1, L"99"}}) {
        game.level.multiplier = c.multiplier;
        EXPECT_EQ(LevelStartScreen().multiplierText, c.text) << c.multiplier;
    }
    game.level.multiplier = 1;
}

TEST(LevelStartScreen, SixBeepsAtSixtyFramesThenTheBattle)
{
    GameState& game = announcing();
    auto* start = dynamic_cast<LevelStartScreen*>(game.currentScreen.get());
    ASSERT_NE(start, nullptr);
    const std::int64_t t0 = start->lastTickNs;
    int frame = 1;
    // The bound of 200 makes a screen that stays up fail the check on frame below instead of
    // looping forever.
    for (; frame <= 200; ++frame) {
        const int beepsBefore = start->beepsPlayed;
        // Each instant is worked out from t0, multiplying before dividing, so rounding does not
        // build up: frame 90 is exactly 1,500,000,000 ns.
        start->update(t0 + frame * kSecond / 60);
        // Stops before start is read again, because it is no longer the current screen once the
        // battle takes over.
        if (!currentIs<LevelStartScreen>(game)) break;
        EXPECT_LE(start->beepsPlayed - beepsBefore, 1) << "at most one beep per update";
        if (frame == 90) {
            // The beeps fall just after 0, 0.25, 0.5, 0.75, 1.0 and 1.25 s. At exactly 1.5 s the
            // screen is still up and no seventh has played.
            EXPECT_EQ(start->beepsPlayed, 6);
        }
    }
    EXPECT_EQ(frame, 91);  // the first update past 1.5 s
    EXPECT_EQ(game.mode, GameMode::Playing);
    EXPECT_TRUE(currentIs<LevelScreen>(game));
    EXPECT_TRUE(game.currentScreen->active);
    EXPECT_TRUE(game.screens.empty());
}

TEST(LevelStartScreen, OneLateUpdateLeavesAtOnce)
{
    GameState& game = announcing();
    ScreenBase* start = game.currentScreen.get();
    // 2 s is past the 1.5 s duration, so the screen goes in this one update without first playing
    // the beeps it missed.
    start->update(start->lastTickNs + 2 * kSecond);
    EXPECT_TRUE(currentIs<LevelScreen>(game));
    EXPECT_EQ(game.mode, GameMode::Playing);
}

TEST(LevelStartScreen, OneLateUpdatePlaysOnlyOneBeep)
{
    GameState& game = announcing();
    auto* start = dynamic_cast<LevelStartScreen*>(game.currentScreen.get());
    ASSERT_NE(start, nullptr);
    start->duration = 10.0;  // kept on screen so its count can be read
    // Several beeps are overdue after 2 s, but an update plays one at most. nextBeepTime advances
    // by one interval from its old value, 0 to 0.25, and does not jump to the current time.
    start->update(start->lastTickNs + 2 * kSecond);
    EXPECT_EQ(start->beepsPlayed, 1);
    EXPECT_DOUBLE_EQ(start->nextBeepTime, 0.25);
}

TEST(LevelStartScreen, TimeUnderTheMenuDoesNotCount)
{
    GameState& game = announcing();
    auto* start = dynamic_cast<LevelStartScreen*>(game.currentScreen.get());
    ASSERT_NE(start, nullptr);
    start->update(start->lastTickNs + kSecond);
    // With true the menu is laid over the announcement instead of replacing it, so resumeGame()
    // brings back the same object and start stays valid.
    game.setMode(GameMode::Menu, true);
    game.resumeGame();
    ASSERT_EQ(game.currentScreen.get(), start);
    EXPECT_DOUBLE_EQ(start->elapsedSeconds, 1.0);
    // Resuming has reset lastTickNs, so this adds a quarter second to the 1.0 s kept from before.
    // The sum of 1.25 s is still short of the 1.5 s limit.
    start->update(start->lastTickNs + kSecond / 4);
    EXPECT_EQ(game.currentScreen.get(), start);  // 1.25 s of its own time
}

TEST(LevelStartScreen, FirstBeepNeedsPositiveTime)
{
    GameState& game = announcing();
    auto* start = dynamic_cast<LevelStartScreen*>(game.currentScreen.get());
    ASSERT_NE(start, nullptr);
    // The first beep is due at 0, but the test is strict, so an update with no time passed stays
    // silent and one nanosecond is enough.
    start->update(start->lastTickNs);
    EXPECT_EQ(start->beepsPlayed, 0);
    start->update(start->lastTickNs + 1);
    EXPECT_EQ(start->beepsPlayed, 1);
    EXPECT_DOUBLE_EQ(start->nextBeepTime, 0.25);
    start->update(start->lastTickNs + kSecond / 10);
    EXPECT_EQ(start->beepsPlayed, 1);
}

TEST(LevelScreen, NewWaveRestartsWaveTimeAndTheNextUpdateRunsTheBattle)
{
    GameState& game = announcing();
    game.setMode(GameMode::Playing, false);
    auto* battle = dynamic_cast<LevelScreen*>(game.currentScreen.get());
    ASSERT_NE(battle, nullptr);
    EXPECT_FLOAT_EQ(battle->groundTop, 0.9f);
    EXPECT_FLOAT_EQ(battle->baseWidth, 1.0f / 9.0f);
    // Values other than zero, so that the reset by the new wave can be seen.
    battle->elapsedSeconds = 7.0;
    battle->savedElapsedSeconds = 7.0;
    game.level.newWave = true;
    game.level.running = false;
    // The update that finds newWave set just zeroes both times and clears the flag. It does not
    // count its own sixtieth of a second or start the battle, which is left to the next update.
    battle->update(battle->lastTickNs + kSecond / 60);
    EXPECT_EQ(battle->elapsedSeconds, 0.0);
    EXPECT_EQ(battle->savedElapsedSeconds, 0.0);
    EXPECT_FALSE(game.level.newWave);
    EXPECT_FALSE(game.level.running);
    battle->update(battle->lastTickNs + kSecond / 60);
    EXPECT_TRUE(game.level.running);
    // kSecond / 60 is cut to 16,666,666 ns, slightly under a sixtieth, so the comparison needs a
    // tolerance.
    EXPECT_NEAR(battle->elapsedSeconds, 1.0 / 60, 1e-8);
}

// The tally over a battle with the given stock and cities, on multiplier `multiplier`.
LevelDoneScreen* tally(GameState& game, std::int32_t a0, std::int32_t a1, std::int32_t a2, std::uint32_t cities,
                       std::int32_t multiplier = 1)
{
    // The tally takes its counts on the switch to LevelDone, so stock, cities and multiplier must
    // be written between the two mode changes. The score starts at 0, so that what is read later
    // is the bonus alone.
    game.setMode(GameMode::Playing, false);
    game.level.ammo[0] = a0;
    game.level.ammo[1] = a1;
    game.level.ammo[2] = a2;
    game.level.citiesAlive = cities;
    game.level.multiplier = multiplier;
    game.level.score = 0;
    game.setMode(GameMode::LevelDone, false);
    // Null if another screen is current, so callers check it before use.
    return dynamic_cast<LevelDoneScreen*>(game.currentScreen.get());
}

TEST(LevelDoneScreen, TakesItsCountsFromTheBattle)
{
    GameState& game = announcing();
    // 4 + 0 + 7 gives 11 interceptors, and the mask has four bits set. Multiplier 3 makes each
    // interceptor worth 3 * 5 = 15 and each city 3 * 100 = 300.
    LevelDoneScreen* done = tally(game, 4, 0, 7, 0b101101, 3);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->missilesLeft, 11);
    EXPECT_EQ(done->citiesLeft, 4);
    EXPECT_EQ(done->missilePoints, 15);
    EXPECT_EQ(done->cityPoints, 300);
    EXPECT_EQ(game.level.citiesAtWaveStart, 0b101101u);
    EXPECT_FALSE(game.level.running);
}

TEST(LevelDoneScreen, BitsAboveTheCitiesAreNotCounted)
{
    GameState& game = announcing();
    // Bit 0 and bits 6 to 31 are set. Just the low six stand for cities, which leaves one.
    LevelDoneScreen* done = tally(game, 0, 0, 0, 0xFFFFFFC1u);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->citiesLeft, 1);
}

TEST(LevelDoneScreen, CountsThirtyInterceptorsAndSixCities)
{
    GameState& game = announcing();
    // Interceptors count every 0.1 s, so 30 of them end the first part at g = 0.1 + 30 * 0.1 = 3.1
    // s. Cities follow every 0.25 s from g. The hold begins one interval after the last city, at
    // 3.1 + 7 * 0.25 = 4.85 s, and lasts 3 s, to 7.85 s.
    LevelDoneScreen* done = tally(game, 10, 10, 10, 0x3F);
    ASSERT_NE(done, nullptr);
    done->update(at(*done, 0.05));
    EXPECT_EQ(done->missilesCounted, 0);
    EXPECT_FALSE(done->missilesDone);
    done->update(at(*done, 0.15));
    EXPECT_EQ(done->missilesCounted, 1);
    EXPECT_EQ(game.level.ammo[0], 9);  // the left stack shrinks first
    EXPECT_EQ(game.level.score, 5u);
    // Unlike the beeps, the count catches up in one update, from 1 to 15. Ten come from the left
    // stack and five from the middle one.
    done->update(at(*done, 1.55));
    EXPECT_EQ(done->missilesCounted, 15);
    EXPECT_EQ(game.level.ammo[0], 0);
    EXPECT_EQ(game.level.ammo[1], 5);
    done->update(at(*done, 3.05));
    EXPECT_EQ(done->missilesCounted, 30);
    EXPECT_EQ(game.level.score, 150u);
    EXPECT_FALSE(done->missilesDone);
    done->update(at(*done, 3.2));  // past g = 3.1: the city count
    EXPECT_TRUE(done->missilesDone);
    EXPECT_EQ(done->citiesCounted, 0);
    done->update(at(*done, 3.4));
    EXPECT_EQ(done->citiesCounted, 1);
    EXPECT_EQ(game.level.citiesAlive, 0x3Eu);  // the lowest city goes first
    // 1.6 s past g holds six full intervals of 0.25 s, so all six cities are counted: 150 + 6 *
    // 100 = 750.
    done->update(at(*done, 4.7));
    EXPECT_EQ(done->citiesCounted, 6);
    EXPECT_EQ(done->cityBonus, 600);
    EXPECT_EQ(game.level.score, 750u);
    EXPECT_EQ(game.level.citiesAlive, 0u);
    EXPECT_EQ(game.level.citiesAtWaveStart, 0x3Fu);  // the survivors are kept for the next wave
    done->update(at(*done, 7.84));
    EXPECT_EQ(game.mode, GameMode::LevelDone);
    EXPECT_FALSE(done->bonusCityShown);  // all six stood: no bonus city
    done->update(at(*done, 7.86));
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_EQ(game.level.levelIndex, 1u);
}

TEST(LevelDoneScreen, NoInterceptorAndOneCity)
{
    GameState& game = announcing();
    LevelDoneScreen* done = tally(game, 0, 0, 0, 0b000100);
    ASSERT_NE(done, nullptr);
    // With no interceptors g is 0.1 s, so the city is due at 0.35 s. The hold starts at 0.6 s and
    // ends after 3.6 s.
    done->update(at(*done, 0.34));
    EXPECT_EQ(done->citiesCounted, 0);
    done->update(at(*done, 0.36));
    EXPECT_EQ(done->citiesCounted, 1);
    EXPECT_EQ(game.level.score, 100u);
    done->update(at(*done, 3.6));
    EXPECT_EQ(game.mode, GameMode::LevelDone);
    done->update(at(*done, 3.61));
    EXPECT_EQ(game.mode, GameMode::LevelStart);
}

TEST(LevelDoneScreen, BonusCityForEachNewMultipleOnlyWhenACityWasLost)
{
    struct Case {
        std::uint32_t scoreBefore;
        std::uint32_t cities;
        std::uint32_t awardedBefore;
        bool shown;
        std::uint32_t awardedAfter;
    };
    const Case cases[] = {
        {10000, 0x1F, 0, true, 1},   // one multiple reached, a city lost
        {10000, 0x3F, 0, false, 0},  // all six stand: nothing, the count stays
        {20000, 0x1F, 0, true, 2},   // two multiples at once: one city, both counted
        {19000, 0x1F, 1, false, 1},  // no new multiple
        {9000, 0x01, 0, false, 0},
    };
    for (const Case& c : cases) {
        GameState& game = announcing();
        // The battle is entered first, so that the award fields written next are not overwritten
        // by the start of the game.
        game.setMode(GameMode::Playing, false);
        game.level.bonusCitiesAwarded = c.awardedBefore;
        game.level.bonusCityPending = false;
        LevelDoneScreen* done = tally(game, 0, 0, 0, c.cities);
        ASSERT_NE(done, nullptr);
        // Written after tally(), which sets the score to 0.
        game.level.score = c.scoreBefore;
        // With no interceptors g is 0.1 s. For five cities this gives 0.1 + 6 * 0.25 + 0.01 = 1.61
        // s, just inside the hold.
        done->update(at(*done, 0.1 + 0.25 * (done->citiesLeft + 1) + 0.01));  // start of the hold
        // In one jump the test runs before the counted cities are scored.
        EXPECT_EQ(done->bonusCityShown, c.shown) << c.scoreBefore << " " << c.cities;
        EXPECT_EQ(game.level.bonusCityPending, c.shown);
        EXPECT_EQ(game.level.bonusCitiesAwarded, c.awardedAfter);
        // Cleared even when no city is granted, so the test is not repeated during the hold.
        EXPECT_FALSE(done->bonusCheckPending);
    }
}

TEST(LevelDoneScreen, JumpingPastTheHoldSkipsTheCountAndTheBonusTest)
{
    GameState& game = announcing();
    game.setMode(GameMode::Playing, false);
    game.level.bonusCitiesAwarded = 0;
    LevelDoneScreen* done = tally(game, 10, 10, 10, 0x1F);
    ASSERT_NE(done, nullptr);
    // Five multiples of 10000 with a city lost would earn a bonus city, so an award count still at
    // 0 shows that the test was skipped. The hold would have ended at 3.1 + 6 * 0.25 + 3 = 7.6 s,
    // long before the 100 s used here.
    game.level.score = 50000;
    done->update(at(*done, 100.0));
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_EQ(game.level.bonusCitiesAwarded, 0u);
    EXPECT_EQ(game.level.score, 50000u);  // nothing more was scored
}

TEST(LevelDoneScreen, ClockStopsWhileTheMenuCoversIt)
{
    GameState& game = announcing();
    LevelDoneScreen* done = tally(game, 10, 0, 0, 0x3F);
    ASSERT_NE(done, nullptr);
    done->update(at(*done, 0.55));
    game.setMode(GameMode::Menu, true);
    game.resumeGame();
    ASSERT_EQ(game.currentScreen.get(), done);
    // Resuming puts the elapsed time back to the value saved at the pause, so the count stays at
    // the five interceptors due by 0.55 s.
    EXPECT_DOUBLE_EQ(done->elapsedSeconds, done->savedElapsedSeconds);
    EXPECT_NEAR(done->elapsedSeconds, 0.55, 1e-9);
    EXPECT_EQ(done->missilesCounted, 5);
}

}  // namespace
