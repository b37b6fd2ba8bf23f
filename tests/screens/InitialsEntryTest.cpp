// Game over and the initials entry: who qualifies, the letter cycle, the cursor, storing, leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Clock.h"
#include "game/GameFlowFixture.h"
#include "screens/GameOverScreen.h"
#include "screens/TitleScreen.h"

namespace {

using namespace gameflow;

// Whole nanoseconds, the unit of lastTickNs and lastChangeNs, so a limit can be tested to a single
// nanosecond, as 5 * kSecond and then 5 * kSecond + 1.
constexpr std::int64_t kSecond = 1000000000;

// Game over with this final score, its screen current.
GameState& gameOver(std::uint32_t score)
{
    GameState& game = freshTitle();
    game.setMode(GameMode::NewGame, false);
    game.setMode(GameMode::Playing, false);
    // The score must be in place before the switch to GameOver: when that call returns, the entry
    // already holds its finalScore and its verdict in qualifies.
    game.level.score = score;
    game.setMode(GameMode::GameOver, false);
    return game;
}

// The entry, opened for typing.
InitialsEntry& entering(GameState& game)
{
    // The entry opens strictly after 2 s, so 2.0 would leave it closed and 2.01 opens it. The
    // score given to gameOver() must be above 1500, or the entry stays closed at any time.
    game.initials.update(2.01);
    return game.initials;
}

// States not named stay Idle, so each event carries just the keys its test is about.
InputEvent keys(KeyState up, KeyState down, KeyState left = KeyState::Idle, KeyState right = KeyState::Idle,
                KeyState enter = KeyState::Idle)
{
    InputEvent event;
    event.up = up;
    event.down = down;
    event.left = left;
    event.right = right;
    event.enter = enter;
    event.anyActivity = true;
    return event;
}

// One letter step, the repeat timer allowing it.
void step(InitialsEntry& entry, const InputEvent& event)
{
    // Puts the last letter change a full second back, beyond the quarter-second repeat interval.
    // Without this, the second of two steps in a row would be refused, because a letter change
    // restarts the interval.
    entry.lastChangeNs = nowNanoseconds() - kSecond;
    entry.handleInput(event);
}

const InputEvent kUp = keys(KeyState::Held, KeyState::Idle);
const InputEvent kDown = keys(KeyState::Idle, KeyState::Held);
const InputEvent kLeft = keys(KeyState::Idle, KeyState::Idle, KeyState::Pressed);
const InputEvent kRight = keys(KeyState::Idle, KeyState::Idle, KeyState::Idle, KeyState::Pressed);
const InputEvent kEnter = keys(KeyState::Idle, KeyState::Idle, KeyState::Idle, KeyState::Idle, KeyState::Pressed);

TEST(InitialsEntry, BeginsAfresh)
{
    // The starting table runs from 5000 down to 1500 in steps of 500, so 1501 is the lowest score
    // that qualifies.
    GameState& game = gameOver(1501);
    const InitialsEntry& entry = game.initials;
    EXPECT_TRUE(currentIs<GameOverScreen>(game));
    EXPECT_TRUE(entry.qualifies);
    EXPECT_EQ(entry.finalScore, 1501u);
    EXPECT_EQ(entry.letters, L"AAA");
    EXPECT_EQ(entry.letterIndex, 0u);
    EXPECT_EQ(entry.cursorSlot, 0);
    EXPECT_FALSE(entry.entryVisible);
    EXPECT_FALSE(entry.confirmed);
    EXPECT_EQ(entry.inputEnabled, 0);
}

TEST(InitialsEntry, EqualToTheLowestDoesNotQualifyAndLeavesAfterFiveSeconds)
{
    GameState& game = gameOver(1500);
    ASSERT_FALSE(game.initials.qualifies);
    // The last update below makes the title the current screen, so this pointer must not be used
    // after it.
    ScreenBase* screen = game.currentScreen.get();
    const std::int64_t t0 = screen->lastTickNs;
    // A qualifying entry would already be open at 3 s, so this shows that the score keeps it
    // closed, not the time.
    screen->update(t0 + 3 * kSecond);
    EXPECT_FALSE(game.initials.entryVisible);
    EXPECT_EQ(game.initials.inputEnabled, 0);
    // The limit is strict: at exactly 5 s the screen stays, and one nanosecond later it goes.
    screen->update(t0 + 5 * kSecond);
    EXPECT_EQ(game.mode, GameMode::GameOver);
    screen->update(t0 + 5 * kSecond + 1);
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
}

TEST(InitialsEntry, KeysInTheFirstTwoSecondsChangeNothing)
{
    GameState& game = gameOver(9000);
    game.initials.update(2.0);
    // step() clears the repeat interval first, so the refusal here comes from the closed entry and
    // not from pacing.
    step(game.initials, kUp);
    game.initials.handleInput(kRight);
    game.initials.handleInput(kEnter);
    EXPECT_EQ(game.initials.letters, L"AAA");
    EXPECT_EQ(game.initials.cursorSlot, 0);
    EXPECT_FALSE(game.initials.confirmed);
    game.initials.update(2.01);
    EXPECT_TRUE(game.initials.entryVisible);
    EXPECT_EQ(game.initials.inputEnabled, 1);
}

TEST(InitialsEntry, UpRunsThroughTheLettersThenTheSpaceThenBackToA)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L"BAA");
    // The first step went from index 0 to 1, and 24 more reach 25, which is Z. Index 26 is the
    // space, so the cycle has 27 places before it wraps to 0.
    for (int i = 0; i < 24; ++i) step(entry, kUp);
    EXPECT_EQ(entry.letters, L"ZAA");
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L" AA");
    EXPECT_EQ(entry.letterIndex, 26u);
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L"AAA");
}

TEST(InitialsEntry, DownFromAGivesTheSpaceThenZ)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    // Index 0 wraps down to 26, the space, and the next step gives 25, Z.
    step(entry, kDown);
    EXPECT_EQ(entry.letters, L" AA");
    step(entry, kDown);
    EXPECT_EQ(entry.letters, L"ZAA");
}

TEST(InitialsEntry, DownWinsOverUp)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    // Up alone would give "BAA", and both applied in turn would cancel out to "AAA", so " AA"
    // proves that Up was dropped.
    step(entry, keys(KeyState::Held, KeyState::Pressed));
    EXPECT_EQ(entry.letters, L" AA");
}

TEST(InitialsEntry, StepsArePacedByTheRepeatInterval)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    // This needs handleInput to see the same instant as this call. If the clock moved on by a
    // nanosecond in between, the age would pass 0.25 s and the letter would change.
    entry.lastChangeNs = nowNanoseconds() - kSecond / 4;  // exactly 0.25 s ago: not yet
    entry.handleInput(kUp);
    EXPECT_EQ(entry.letters, L"AAA");
    entry.lastChangeNs = nowNanoseconds() - kSecond / 4 - 1;
    entry.handleInput(kUp);
    EXPECT_EQ(entry.letters, L"BAA");
    entry.handleInput(kUp);  // the step just happened
    EXPECT_EQ(entry.letters, L"BAA");
}

TEST(InitialsEntry, CursorWrapsAndPicksUpTheLetterShown)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    step(entry, kUp);  // "BAA"
    // Left and Right go straight to handleInput, as the repeat interval does not hold them back.
    // Moving from slot 0 wraps to 2 and reloads letterIndex from the letter there. If the index
    // stayed at 1 from the 'B', the Down that follows would give 'A' instead of the space.
    entry.handleInput(kLeft);
    EXPECT_EQ(entry.cursorSlot, 2);
    EXPECT_EQ(entry.letterIndex, 0u);
    step(entry, kDown);  // the third place: "BA "
    entry.handleInput(kRight);
    EXPECT_EQ(entry.cursorSlot, 0);
    EXPECT_EQ(entry.letterIndex, 1u);  // 'B'
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L"CA ");
    entry.handleInput(kLeft);
    EXPECT_EQ(entry.letterIndex, 26u);  // the space
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L"CAA");
}

TEST(InitialsEntry, LetterChangeComesFirstAtTheOldPlace)
{
    GameState& game = gameOver(9000);
    InitialsEntry& entry = entering(game);
    // Up and Right arrive in one event. Moving the cursor first would change the second letter and
    // give "ABA".
    step(entry, keys(KeyState::Held, KeyState::Idle, KeyState::Idle, KeyState::Pressed));
    EXPECT_EQ(entry.letters, L"BAA");
    EXPECT_EQ(entry.cursorSlot, 1);
}

TEST(InitialsEntry, EnterStoresOnceThenTheTitleFollowsFiveSecondsLater)
{
    GameState& game = gameOver(4200);
    InitialsEntry& entry = entering(game);
    step(entry, kUp);
    step(entry, kUp);  // "CAA"
    // Confirming counts five seconds from the entry's current time, so this 3.0 is what makes
    // leaveAt 8.0.
    entry.update(3.0);
    entry.handleInput(kEnter);
    EXPECT_TRUE(entry.confirmed);
    EXPECT_EQ(entry.inputEnabled, 0);
    EXPECT_DOUBLE_EQ(entry.leaveAt, 8.0);
    EXPECT_EQ(game.highScores.names[2], L"CAA");  // after 5000 and 4500
    EXPECT_EQ(game.highScores.scores[2], 4200u);
    // Confirming has turned input off, so neither a second Enter nor a letter step has any effect.
    // The count of "CAA" below would be 2 if the score were stored again.
    entry.handleInput(kEnter);
    step(entry, kUp);
    EXPECT_EQ(entry.letters, L"CAA");
    EXPECT_EQ(std::count(game.highScores.names.begin(), game.highScores.names.end(), L"CAA"), 1);
    entry.update(8.0);
    EXPECT_EQ(game.mode, GameMode::GameOver);
    EXPECT_TRUE(entry.entryVisible);
    entry.update(8.01);
    EXPECT_EQ(game.mode, GameMode::Title);
    EXPECT_TRUE(currentIs<TitleScreen>(game));
}

TEST(InitialsEntry, EntryWithTiesGoesBeforeTheFirstLowerScoreAndStays)
{
    // 1600 falls between 2000 in row 6 and 1500 in row 7, so it takes row 7. The starting rows are
    // named "AAA" as well, so it is the score that tells the new entry from the old one.
    GameState& game = gameOver(1600);
    InitialsEntry& entry = entering(game);
    entry.handleInput(kEnter);
    std::wstring name;
    std::uint32_t score = 0;
    game.highScores.getEntry(7, name, score);
    EXPECT_EQ(score, 1600u);
    EXPECT_EQ(game.highScores.names[7], L"AAA");
}

TEST(GameOverScreen, HandsItsElapsedTimeToTheEntry)
{
    GameState& game = gameOver(9000);
    ScreenBase* screen = game.currentScreen.get();
    // 2.1 s after the screen's start, just past the opening time. The comparison allows a small
    // error because nanoseconds are turned into seconds as doubles.
    screen->update(screen->lastTickNs + 2 * kSecond + kSecond / 10);
    EXPECT_NEAR(game.initials.now, 2.1, 1e-9);
    EXPECT_TRUE(game.initials.entryVisible);
}

}  // namespace
