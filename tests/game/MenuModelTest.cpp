// The pause menu's model: paced selection moves, wrapping, Up over Down, and choosing items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Clock.h"
#include "game/GameFlowFixture.h"
#include "game/MenuModel.h"
#include "screens/MenuScreen.h"

namespace {

using gameflow::kSecond;

// A three-item menu whose actions record which of them ran.
struct RecordingMenu {
    // Each action captures the address of its own RecordingMenu, so an instance has to stay where
    // it was built; a copy's actions would write into the original's list.
    MenuModel menu;
    // Item indices in the order their actions ran, so a test sees which item was chosen and how
    // often.
    std::vector<int> chosen;
    RecordingMenu()
    {
        for (int i = 0; i < 3; ++i) menu.addItem(L"ITEM" + std::to_wstring(i), [this, i] { chosen.push_back(i); });
    }
    // The last move lies this far back on the game's clock.
    void lastMoveAgo(double seconds)
    {
        // Rewinding the stamp stands in for waiting. The exact limits tested below hold because
        // the clock does not advance between this call and handleInput.
        menu.lastMoveNs = nowNanoseconds() - static_cast<std::int64_t>(seconds * kSecond);
    }
};

InputEvent withKeys(KeyState up, KeyState down, KeyState enter = KeyState::Idle)
{
    InputEvent event;
    event.up = up;
    event.down = down;
    event.enter = enter;
    // Set for every combination, even all idle, so that a result turns on the key states and not
    // on this flag.
    event.anyActivity = true;
    return event;
}

TEST(MenuModel, StartsEmptyWithAQuarterSecondRepeat)
{
    const MenuModel menu;
    EXPECT_EQ(menu.selected, 0u);
    EXPECT_TRUE(menu.labels.empty());
    EXPECT_TRUE(menu.actions.empty());
    // 0.25 has an exact binary form, so comparing the doubles for equality is sound.
    EXPECT_EQ(menu.repeatDelaySeconds, 0.25);
}

TEST(MenuModel, MovesWrapRoundBothEnds)
{
    struct Case {
        std::uint64_t from;
        bool up;
        std::uint64_t to;
    };
    // With items 0 to 2, up from 0 lands on 2 and down from 2 lands on 0; the other two cases are
    // plain steps that must not wrap.
    for (const Case& c : {Case{0, true, 2}, Case{2, false, 0}, Case{0, false, 1}, Case{1, true, 0}}) {
        RecordingMenu m;
        m.menu.selected = c.from;
        // One second is well past the 0.25 second delay, so the timer cannot be what stops a move.
        m.lastMoveAgo(1.0);
        m.menu.handleInput(c.up ? withKeys(KeyState::Pressed, KeyState::Idle) : withKeys(KeyState::Idle, KeyState::Pressed));
        EXPECT_EQ(m.menu.selected, c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST(MenuModel, AMoveWaitsForMoreThanTheRepeatDelay)
{
    struct Case {
        double ago;
        bool moves;
    };
    // The limit itself does not count: exactly 0.25 seconds still blocks, and a ten-millionth of a
    // second more lets the move through.
    for (const Case& c : {Case{0.0, false}, Case{0.1, false}, Case{0.25, false}, Case{0.2500001, true},
                          Case{3.0, true}}) {
        RecordingMenu m;
        m.lastMoveAgo(c.ago);
        // Read after the rewind, so that the later comparison catches a stamp rewritten by a
        // blocked move.
        const std::int64_t before = m.menu.lastMoveNs;
        m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Held));
        EXPECT_EQ(m.menu.selected, c.moves ? 1u : 0u) << c.ago;
        if (!c.moves) {
            EXPECT_EQ(m.menu.lastMoveNs, before) << "a failed test leaves the timer alone";
        }
    }
}

TEST(MenuModel, HoldingDownStepsOncePerDelay)
{
    RecordingMenu m;
    // Starting at 0 in a list of three: 1, 2, round to 0, then 1 again.
    const std::vector<std::uint64_t> expected = {1, 2, 0, 1};
    for (const std::uint64_t next : expected) {
        // A successful move stamps the current time, so the timer has to be rewound before each
        // expected step.
        m.lastMoveAgo(0.26);
        m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Held));
        EXPECT_EQ(m.menu.selected, next);
        m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Held));  // same instant: no second step
        EXPECT_EQ(m.menu.selected, next);
    }
}

TEST(MenuModel, TwoPressesWithinTheDelayMoveOnce)
{
    RecordingMenu m;
    m.lastMoveAgo(1.0);
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Pressed));
    // Letting go between the presses does not reopen the timer; the second press falls at the same
    // clock reading as the first move and is dropped. Fresh presses are paced just as held keys
    // are.
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Released));
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Pressed));
    EXPECT_EQ(m.menu.selected, 1u);
}

TEST(MenuModel, UpWinsWhenBothAreDown)
{
    RecordingMenu m;
    // From the middle item the outcomes differ: up gives 0, down would give 2, and both together
    // would cancel out at 1.
    m.menu.selected = 1;
    m.lastMoveAgo(1.0);
    m.menu.handleInput(withKeys(KeyState::Held, KeyState::Pressed));
    EXPECT_EQ(m.menu.selected, 0u);
}

TEST(MenuModel, ReleasedKeysDoNotMove)
{
    RecordingMenu m;
    // The timer is open here, so the key state alone has to prevent the move.
    m.lastMoveAgo(1.0);
    m.menu.handleInput(withKeys(KeyState::Released, KeyState::Released));
    EXPECT_EQ(m.menu.selected, 0u);
}

TEST(MenuModel, DownWithEnterMovesFirstThenChoosesTheNewItem)
{
    RecordingMenu m;
    m.lastMoveAgo(1.0);
    // Down takes the selection from 0 to 1 before Enter is looked at. The other order would record
    // 0.
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Pressed, KeyState::Pressed));
    EXPECT_EQ(m.chosen, std::vector<int>{1});
}

TEST(MenuModel, OnlyAFreshEnterChooses)
{
    RecordingMenu m;
    // No rewind is needed in this test: choosing an item does not wait for the repeat delay.
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Idle, KeyState::Held));
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Idle, KeyState::Released));
    EXPECT_TRUE(m.chosen.empty());
    m.menu.handleInput(withKeys(KeyState::Idle, KeyState::Idle, KeyState::Pressed));
    EXPECT_EQ(m.chosen, std::vector<int>{0});
}

TEST(MenuModel, EmptyActionsAndSelectionsPastTheEndDoNothing)
{
    MenuModel menu;
    // The item has a label but no callable behind it, so choosing it has to be a checked no-op.
    menu.addItem(L"NOTHING", {});
    menu.handleInput(withKeys(KeyState::Idle, KeyState::Idle, KeyState::Pressed));  // no crash
    // There is one item, so index 5 is out of range. It must not be used to look up an action, and
    // it is not clamped either.
    menu.selected = 5;
    menu.handleInput(withKeys(KeyState::Idle, KeyState::Idle, KeyState::Pressed));
    EXPECT_EQ(menu.selected, 5u);
}

TEST(MenuModel, WithoutItemsNothingHappensAtAll)
{
    MenuModel menu;
    // A full second has passed, so an unchanged stamp shows that the missing items stop the move,
    // not the timer.
    menu.lastMoveNs = nowNanoseconds() - kSecond;
    const std::int64_t before = menu.lastMoveNs;
    InputEvent event = withKeys(KeyState::Pressed, KeyState::Idle, KeyState::Pressed);
    event.escape = KeyState::Pressed;
    menu.handleInput(event);
    EXPECT_EQ(menu.selected, 0u);
    EXPECT_EQ(menu.lastMoveNs, before);
}

TEST(MenuModel, TheTimerIsNotResetWhenTheMenuOpens)
{
    GameState& game = gameflow::freshTitle();
    game.setMode(GameMode::NewGame, false);
    // Stamped before the menu opens, so a reset done on opening would show up as a move below.
    game.menu.lastMoveNs = nowNanoseconds();
    game.setMode(GameMode::Menu, true);
    game.menu.handleInput(withKeys(KeyState::Idle, KeyState::Pressed));
    EXPECT_EQ(game.menu.selected, 0u);  // the last move was just now
}

TEST(MenuModel, EnterOnResumeAndEscapeHaveTheSameEffect)
{
    for (const bool byEscape : {true, false}) {
        GameState& game = gameflow::freshTitle();
        game.setMode(GameMode::NewGame, false);
        // Kept as a plain address: ownership moves to the stack while the menu is open, and
        // comparing addresses proves that the same object comes back, not a new screen of the same
        // type.
        ScreenBase* announcement = game.currentScreen.get();
        game.setMode(GameMode::Menu, true);
        // Exactly one of the two keys is pressed in each round, so neither can hide a failure of
        // the other.
        InputEvent event = withKeys(KeyState::Idle, KeyState::Idle, byEscape ? KeyState::Idle : KeyState::Pressed);
        if (byEscape) event.escape = KeyState::Pressed;
        game.menu.handleInput(event);
        EXPECT_EQ(game.currentScreen.get(), announcement) << byEscape;
        EXPECT_EQ(game.mode, GameMode::LevelStart) << byEscape;
    }
}

}  // namespace
