// The mode machine: what each mode does with the frame's input, every transition and its invariants.
#include <gtest/gtest.h>

#include "battle/LevelDoneScreen.h"
#include "battle/LevelScreen.h"
#include "battle/LevelStartScreen.h"
#include "game/GameFlowFixture.h"
#include "screens/GameOverScreen.h"
#include "screens/HighScoreScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"

namespace {

using namespace gameflow;

// A game on its battle: new game, then the announcement handed over.
GameState& playing()
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    // The battle is already stacked beneath the announcement by NewGame; Playing brings that one
    // back. Without the step before, there would be no battle to bring back.
    game.setMode(GameMode::Playing, false);
    return game;
}

TEST(GameState, InstanceIsOneObject)
{
    EXPECT_EQ(&GameState::instance(), &GameState::instance());
}

TEST(GameState, AfterStartUpTheTitleIsCurrentAndTheMenuHasItsItems)
{
    GameState& game = freshTitle();
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
    // The stack holds covered screens, not the current one, so a lone title leaves it empty.
    EXPECT_TRUE(game.screens.empty());
    EXPECT_TRUE(game.modes.empty());
    // The order is relied on further down, where actions are run by index: 1 for the title screen,
    // 2 for quitting.
    EXPECT_EQ(game.menu.labels, (std::vector<std::wstring>{L"RESUME", L"TITLE SCREEN", L"QUIT"}));
    EXPECT_EQ(game.menu.actions.size(), 3u);
}

TEST(GameState, NoActivityDispatchesNothing)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    game.dispatchInput();
    EXPECT_EQ(game.currentScreen.get(), title);
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_FALSE(takeQuitCode());
}

TEST(GameState, EnterOnTheTitleStartsAGameUnderTheAnnouncement)
{
    GameState& game = freshTitle();
    keyDown(game, VK_RETURN);
    game.dispatchInput();
    // NewGame is a passing mode: by the time the input has been handled, the game has settled in
    // LevelStart.
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_TRUE(currentIs<LevelStartScreen>(game));
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
    // A covered screen is paused, so the battle does not run behind its announcement.
    EXPECT_FALSE(game.screens[0]->active);
    EXPECT_TRUE(game.modes.empty());
}

TEST(GameState, EnterHeldIntoTheTitleDoesNotStartAGame)
{
    GameState& game = freshTitle();
    keyDown(game, VK_RETURN);
    // Key states come from comparing two polls. With the bit set in both, Enter counts as held,
    // and starting a game takes a fresh press.
    game.input.previous = game.input.current;  // already down at the last poll
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
}

TEST(GameState, EscapeInAnyStateButIdleQuitsFromTheTitle)
{
    struct Case {
        const char* name;
        std::uint32_t previous, current;
    };
    constexpr auto esc = static_cast<std::uint32_t>(InputAction::Escape);
    constexpr auto enter = static_cast<std::uint32_t>(InputAction::Enter);
    // The pairs of polls give the three states other than idle: 0 then set is pressed, set twice
    // is held, set then 0 is released. The last case adds a fresh Enter, which must lose to
    // Escape.
    for (const Case& c : {Case{"pressed", 0, esc}, Case{"held", esc, esc}, Case{"released", esc, 0},
                          Case{"with enter", 0, esc | enter}}) {
        GameState& game = freshTitle();
        game.input.previous = c.previous;
        game.input.current = c.current;
        game.dispatchInput();
        // Code 0 is the ordinary quit; running out of memory while making a screen asks with code
        // 1 instead.
        EXPECT_EQ(takeQuitCode(), 0) << c.name;
        // If Enter had been handled as well, the mode would be LevelStart by now.
        EXPECT_EQ(game.mode, GameMode::Title) << c.name;
        EXPECT_TRUE(currentIs<TitleScreen>(game)) << c.name;
    }
}

TEST(GameState, EnterUnderTheHighScoreTableStartsAGameAndDropsBothScreens)
{
    GameState& game = freshTitle();
    // Passing true stacks the title under the table. The table has no mode of its own, so Enter
    // has to start a game from here as it does on the title.
    game.switchScreen(ScreenType::HighScores, true);
    ASSERT_TRUE(currentIs<HighScoreScreen>(game));
    keyDown(game, VK_RETURN);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    // One entry, the battle, means that the title and the table are both gone; had either been
    // merely covered, the stack would be deeper.
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
}

TEST(GameState, HighScoresCoverThePausedTitleAndNameTheBonusInterval)
{
    GameState& game = freshTitle();
    game.switchScreen(ScreenType::HighScores, true);
    // currentIs answers only yes or no; the cast is needed to read the table's text.
    auto* table = dynamic_cast<HighScoreScreen*>(game.currentScreen.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->bonusText, L"10000");
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<TitleScreen>(game, 0));
    EXPECT_FALSE(game.screens[0]->active);
    // Going back takes the top of the stack as the current screen and resumes it, which is why the
    // title is active again afterwards.
    game.switchScreen(ScreenType::Previous, false);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
    EXPECT_TRUE(game.currentScreen->active);
    EXPECT_TRUE(game.screens.empty());
}

TEST(GameState, AnnouncementOverGivesTheBattleBack)
{
    GameState& game = playing();
    EXPECT_EQ(game.mode, GameMode::Playing);
    EXPECT_TRUE(currentIs<LevelScreen>(game));
    EXPECT_TRUE(game.currentScreen->active);
    // The announcement is dropped rather than stacked, and the battle has left the stack to become
    // current.
    EXPECT_TRUE(game.screens.empty());
}

TEST(GameState, EscapeDuringTheAnnouncementOpensTheMenuOverIt)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    // Set to the last item beforehand, so the check for 0 at the end proves a reset and not just a
    // starting value.
    game.menu.selected = 2;
    keyDown(game, VK_ESCAPE);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::Menu);
    EXPECT_TRUE(currentIs<MenuScreen>(game));
    // Index 0 is the screen covered first and the last index is the top: the battle lies under the
    // announcement, which lies under the menu.
    ASSERT_EQ(game.screens.size(), 2u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
    EXPECT_TRUE(stackedAt<LevelStartScreen>(game, 1));
    // Two screens are covered but one mode is stored. The battle went under the announcement
    // without a mode of its own to return to, so the two stacks need not have equal depth.
    EXPECT_EQ(game.modes, ModeStack{GameMode::LevelStart});
    EXPECT_EQ(game.menu.selected, 0u);  // always opens on "RESUME"
}

TEST(GameState, EscapeInTheAnnouncementMustBeFresh)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    keyDown(game, VK_ESCAPE);
    game.input.previous = game.input.current;  // held, not pressed
    game.dispatchInput();
    // Unlike the title, which quits even on a held Escape, the announcement needs a new press
    // before it opens the menu.
    EXPECT_EQ(game.mode, GameMode::LevelStart);
}

TEST(GameState, MenuEscapeResumesTheCoveredScreenAndItsMode)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Menu, true);
    keyDown(game, VK_ESCAPE);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_TRUE(currentIs<LevelStartScreen>(game));
    EXPECT_TRUE(game.currentScreen->active);
    // Closing the menu takes back one screen and one mode. The battle has to stay stacked, because
    // the announcement still hands over to it later.
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
    EXPECT_TRUE(game.modes.empty());
}

TEST(GameState, MenuOverTheBattleResumesItOnEnterOverResume)
{
    GameState& game = playing();
    game.setMode(GameMode::Menu, true);
    EXPECT_EQ(game.modes, ModeStack{GameMode::Playing});
    // The menu opens on its first item, so Enter alone is enough to resume.
    keyDown(game, VK_RETURN);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::Playing);
    EXPECT_TRUE(currentIs<LevelScreen>(game));
    EXPECT_TRUE(game.screens.empty());
}

// Escape and Enter together on "RESUME" close the menu twice; the second close has nothing to go
// back to and must leave a playable game.
TEST(GameState, ClosingTheMenuTwiceInOneEventKeepsTheBattle)
{
    GameState& game = playing();
    game.setMode(GameMode::Menu, true);
    keyDown(game, VK_ESCAPE);
    keyDown(game, VK_RETURN);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::Playing);
    // Stops the test here if the battle is not current, before the next line reads through the
    // pointer.
    ASSERT_TRUE(currentIs<LevelScreen>(game));
    EXPECT_TRUE(game.currentScreen->active);
    EXPECT_TRUE(game.screens.empty());
    EXPECT_TRUE(game.modes.empty());
    // Still playable: the menu opens and closes again as usual.
    game.setMode(GameMode::Menu, true);
    EXPECT_TRUE(currentIs<MenuScreen>(game));
    // Closes the menu by a direct call, without going through input.
    game.resumeGame();
    EXPECT_EQ(game.mode, GameMode::Playing);
    EXPECT_TRUE(currentIs<LevelScreen>(game));
}

TEST(GameState, ClosingTheMenuTwiceOverTheAnnouncementKeepsTheAnnouncement)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Menu, true);
    keyDown(game, VK_ESCAPE);
    keyDown(game, VK_RETURN);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_TRUE(currentIs<LevelStartScreen>(game));
    // A second close that took another screen would leave the battle current and the stack empty.
    // One remaining entry shows that it took nothing.
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
}

TEST(GameState, TitleScreenItemDropsEverythingWithoutScoring)
{
    GameState& game = playing();
    game.level.score = 123456;
    // A copy of the whole table, so an entry added or moved by leaving the game would be noticed.
    const std::vector<std::uint32_t> before = game.highScores.scores;
    game.setMode(GameMode::Menu, true);
    game.menu.selected = 1;
    // Runs the second item's action directly, so neither key states nor the repeat delay play a
    // part.
    game.menu.actions[1]();
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
    EXPECT_TRUE(game.screens.empty());
    EXPECT_TRUE(game.modes.empty());
    EXPECT_EQ(game.highScores.scores, before);
    EXPECT_EQ(game.level.score, 0u);  // reset for a new game
}

TEST(GameState, QuitItemPostsAQuitAndChangesNothingElse)
{
    GameState& game = playing();
    game.setMode(GameMode::Menu, true);
    game.menu.actions[2]();
    EXPECT_EQ(takeQuitCode(), 0);
    // Quitting is a request to be picked up later; until then the menu stays open with its mode
    // unchanged.
    EXPECT_EQ(game.mode, GameMode::Menu);
    EXPECT_TRUE(currentIs<MenuScreen>(game));
}

TEST(GameState, LevelDoneCoversTheBattleAndStopsIt)
{
    GameState& game = playing();
    // Switched on by hand, so that the transition has something to switch off.
    game.level.running = true;
    game.setMode(GameMode::LevelDone, false);
    EXPECT_TRUE(currentIs<LevelDoneScreen>(game));
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
    EXPECT_FALSE(game.level.running);
    // Entering the tally leaves the count for the wave's start equal to the cities still standing.
    EXPECT_EQ(game.level.citiesAtWaveStart, game.level.citiesAlive);
}

TEST(GameState, EscapeDuringTheTallyOpensTheMenuOverIt)
{
    GameState& game = playing();
    game.setMode(GameMode::LevelDone, false);
    keyDown(game, VK_ESCAPE);
    game.dispatchInput();
    EXPECT_EQ(game.mode, GameMode::Menu);
    ASSERT_EQ(game.screens.size(), 2u);
    // The tally sits above the battle at index 1, just as the announcement does when the menu
    // covers that.
    EXPECT_TRUE(stackedAt<LevelDoneScreen>(game, 1));
    EXPECT_EQ(game.modes, ModeStack{GameMode::LevelDone});
}

TEST(GameState, NextLevelResumesTheBattleUnderANewAnnouncement)
{
    GameState& game = playing();
    // Remembered rather than assumed, so the test does not depend on the number a new game starts
    // with.
    const std::uint32_t levelBefore = game.level.levelIndex;
    game.setMode(GameMode::LevelDone, false);
    // Another passing mode: it replaces the tally, raises the level by one and ends in LevelStart.
    game.setMode(GameMode::NextLevel, false);
    EXPECT_EQ(game.mode, GameMode::LevelStart);
    EXPECT_TRUE(currentIs<LevelStartScreen>(game));
    // The depth stays at one across the change of level; a tally left behind would make it grow.
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_TRUE(stackedAt<LevelScreen>(game, 0));
    EXPECT_EQ(game.level.levelIndex, levelBefore + 1);
}

TEST(GameState, GameOverReplacesTheBattle)
{
    GameState& game = playing();
    game.setMode(GameMode::GameOver, false);
    EXPECT_EQ(game.mode, GameMode::GameOver);
    EXPECT_TRUE(currentIs<GameOverScreen>(game));
    // The battle is dropped, not covered, so there is nothing to go back to from here.
    EXPECT_TRUE(game.screens.empty());
    EXPECT_EQ(game.initials.letters, L"AAA");
}

TEST(GameState, TakeTopScreenOnAnEmptyStackChangesNothing)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    // An empty stack gives a null pointer, which callers have to expect.
    EXPECT_EQ(game.takeTopScreen(), nullptr);
    EXPECT_EQ(game.currentScreen.get(), title);
    EXPECT_TRUE(game.screens.empty());
}

TEST(GameState, TakeAndPushLeaveTheStackAsItWas)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    // The plain address stays good while ownership moves from the stack to the test and back
    // again.
    ScreenBase* battle = game.screens.back().get();
    auto taken = game.takeTopScreen();
    EXPECT_EQ(taken.get(), battle);
    EXPECT_TRUE(game.screens.empty());
    // Ownership has to be moved in; the local pointer is empty after this.
    game.pushScreen(std::move(taken));
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_EQ(game.screens.back().get(), battle);
    EXPECT_FALSE(battle->active);  // neither pause nor resume was called
}

TEST(GameState, GoingBackWithNothingStackedKeepsTheCurrentScreen)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    game.switchScreen(ScreenType::Previous, false);
    EXPECT_EQ(game.currentScreen.get(), title);
    // Back has nothing to return to either, and it is not itself kept as the mode: the game stays
    // in Title.
    game.setMode(GameMode::Back, false);
    EXPECT_EQ(game.currentScreen.get(), title);
    EXPECT_EQ(game.mode, GameMode::Title);
}

TEST(GameState, UnknownScreenTypeLeavesNoScreen)
{
    GameState& game = freshTitle();
    // A value outside the enumeration still removes the old screen, so code that reads the current
    // screen after a switch has to allow for null.
    game.switchScreen(static_cast<ScreenType>(42), false);
    EXPECT_EQ(game.currentScreen, nullptr);
}

TEST(GameState, UnknownModeIsKeptAndDoesNothingMore)
{
    GameState& game = freshTitle();
    ScreenBase* title = game.currentScreen.get();
    // The number is stored as it is, and no screen is changed for it.
    game.setMode(static_cast<GameMode>(99), false);
    EXPECT_EQ(game.mode, static_cast<GameMode>(99));
    EXPECT_EQ(game.currentScreen.get(), title);
    keyDown(game, VK_ESCAPE);
    game.dispatchInput();  // no handler for it
    EXPECT_FALSE(takeQuitCode());
}

TEST(GameModeName, NamesEveryModeAndMarksOthers)
{
    // Nine modes have names; -1 and 9 are values with no mode behind them and must give the
    // placeholder rather than a null or stray pointer.
    const std::pair<GameMode, const char*> names[] = {
        {GameMode::Back, "Back"}, {GameMode::Title, "Title"}, {GameMode::Menu, "Menu"},
        {GameMode::Playing, "Playing"}, {GameMode::NewGame, "NewGame"}, {GameMode::GameOver, "GameOver"},
        {GameMode::LevelDone, "LevelDone"}, {GameMode::NextLevel, "NextLevel"},
        {GameMode::LevelStart, "LevelStart"}, {static_cast<GameMode>(-1), "?"}, {static_cast<GameMode>(9), "?"}};
    // Compares the characters, since equal string literals need not share an address.
    for (const auto& [mode, name] : names) EXPECT_STREQ(gameModeName(mode), name);
}

}  // namespace
