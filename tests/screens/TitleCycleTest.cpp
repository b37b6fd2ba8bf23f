// The attract loop: the title and the high-score table taking turns every five seconds.
#include <gtest/gtest.h>

#include "game/GameFlowFixture.h"
#include "screens/HighScoreScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"

namespace {

using namespace gameflow;

TEST(TitleScreen, TableComesOnlyAfterMoreThanFiveSeconds)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    const std::int64_t start = title->lastTickNs;
    // Times are offsets from the screen's own lastTickNs, so the elapsed time is exactly 5.0
    // whatever the clock read when the title opened.
    title->update(start + 5 * kSecond);
    EXPECT_EQ(game.currentScreen.get(), title);  // exactly 5.0 is not past it
    // One nanosecond more is enough, which pins the limit as a strict greater-than.
    title->update(start + 5 * kSecond + 1);
    EXPECT_TRUE(currentIs<HighScoreScreen>(game));
    // An assertion that stops the test here, because the next line indexes the stack.
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_EQ(game.screens[0].get(), title);
    EXPECT_FALSE(title->active);
    // The title is stacked with nothing saved although five seconds had run; a direct switch at
    // four seconds, as in the next test, saves 4.0.
    EXPECT_EQ(title->savedElapsedSeconds, 0.0);
    EXPECT_EQ(game.mode, GameMode::Title);
}

TEST(HighScoreScreen, GivesTheTitleBackForAFullFiveSeconds)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    title->update(title->lastTickNs + 4 * kSecond);
    game.switchScreen(ScreenType::HighScores, true);
    EXPECT_DOUBLE_EQ(title->savedElapsedSeconds, 4.0);  // whatever was saved, the title starts afresh
    ScreenBase* table = game.currentScreen.get();
    // The table counts from its own last tick, so its start is read only after the switch.
    const std::int64_t start = table->lastTickNs;
    table->update(start + 5 * kSecond);
    EXPECT_EQ(game.currentScreen.get(), table);
    table->update(start + 5 * kSecond + 1);
    EXPECT_EQ(game.currentScreen.get(), title);
    EXPECT_TRUE(title->active);
    // Had the saved 4.0 been restored, the five seconds added below would make 9.0 and bring the
    // table back at once.
    EXPECT_EQ(title->elapsedSeconds, 0.0);
    EXPECT_TRUE(game.screens.empty());
    // A full five seconds again from the resumption.
    title->update(title->lastTickNs + 5 * kSecond);
    EXPECT_EQ(game.currentScreen.get(), title);
}

TEST(TitleScreen, KeepsCyclingWithTheTable)
{
    GameState& game = freshTitle();
    for (int round = 0; round < 3; ++round) {
        ScreenBase* screen = game.currentScreen.get();
        ASSERT_TRUE(currentIs<TitleScreen>(game)) << round;
        // A sixtieth of a second past the limit, as a frame would overshoot it.
        screen->update(screen->lastTickNs + 5 * kSecond + kSecond / 60);
        ASSERT_TRUE(currentIs<HighScoreScreen>(game)) << round;
        screen = game.currentScreen.get();
        screen->update(screen->lastTickNs + 5 * kSecond + kSecond / 60);
    }
    EXPECT_TRUE(currentIs<TitleScreen>(game));
    // Three rounds leave nothing stacked, so cycling does not pile up screens.
    EXPECT_TRUE(game.screens.empty());
}

TEST(MenuScreen, UpdateOnlyRunsItsClock)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Menu, true);
    ScreenBase* menu = game.currentScreen.get();
    // The depth is compared with itself, so the test does not depend on how many screens lie under
    // the menu.
    const auto stacked = game.screens.size();
    // Twelve times the five seconds that would turn the title or the table.
    EXPECT_TRUE(menu->update(menu->lastTickNs + 60 * kSecond));
    EXPECT_EQ(game.currentScreen.get(), menu);
    EXPECT_EQ(game.screens.size(), stacked);
    EXPECT_DOUBLE_EQ(menu->elapsedSeconds, 60.0);
}

}  // namespace
