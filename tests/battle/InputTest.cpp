// Checks the player's input: the cursor's steps and latches, its limits, and firing.
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "battle/LevelState.h"

namespace {

// Feeds hand-made InputEvents to LevelState::handleInput and checks the cursor, the ammunition and
// the interceptors that result. The model is used without initialize(), so each test places the
// cursor and launch points it needs. Direction latches live in the model and carry over from one
// poll to the next, which is why the latch tests run whole sequences on one object. Positions are
// compared exactly, so the step sizes are given as bit patterns.
constexpr float kFull = std::bit_cast<float>(0x3B83126Fu);  // 0.004
// One less in the exponent than kFull, hence exactly half of it.
constexpr float kHalf = std::bit_cast<float>(0x3B03126Fu);  // 0.002
// 9/16 of the vertical step: 0.004 * 9 / 16 = 0.00225. On a 16:9 picture both steps cover the same
// distance.
constexpr float kFullX = std::bit_cast<float>(0x3B1374BDu);  // 0.00225
constexpr float kHalfX = std::bit_cast<float>(0x3A9374BDu);  // 0.001125

// One letter per state lets a row of polls be read as a timeline of the two keys.
constexpr KeyState I = KeyState::Idle;
constexpr KeyState P = KeyState::Pressed;
constexpr KeyState H = KeyState::Held;
constexpr KeyState R = KeyState::Released;

// One poll of a pair of opposite keys and the signed step it should give.
struct Poll { KeyState decrease; KeyState increase; int fullSteps; int halfSteps; };

// The polls of a case run in order on the same model, so each expected step depends on the polls
// before it.
struct LatchCase {
    const char* name;
    std::vector<Poll> polls;
};

class CursorLatch : public ::testing::TestWithParam<LatchCase> {};

// Runs every sequence once per axis, with up and left as the decreasing keys and down and right as
// the increasing ones.
TEST_P(CursorLatch, VerticalAndHorizontalFollowTheSameRules)
{
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        // A new model for each axis starts with its latches clear.
        LevelState level;
        level.cursorX = 0.5f;
        level.cursorY = 0.5f;
        const float full = horizontal ? kFullX : kFull;
        const float half = horizontal ? kHalfX : kHalf;
        // Built up by the same single additions as the cursor, because each float addition rounds;
        // multiplying the step by a count could differ in the last bit.
        float expected = 0.5f;
        int n = 0;
        for (const Poll& poll : GetParam().polls) {
            SCOPED_TRACE(n++);
            InputEvent event;
            (horizontal ? event.left : event.up) = poll.decrease;
            (horizontal ? event.right : event.down) = poll.increase;
            // Set even when both keys are idle, so a cursor that stays put does so because of the
            // key states.
            event.anyActivity = true;
            level.handleInput(event);
            // The sign of a step count picks the loop that runs: 1 adds once, -1 subtracts once,
            // and 0 skips both.
            for (int i = 0; i < poll.fullSteps; ++i) expected += full;
            for (int i = 0; i > poll.fullSteps; --i) expected -= full;
            for (int i = 0; i < poll.halfSteps; ++i) expected += half;
            for (int i = 0; i > poll.halfSteps; --i) expected -= half;
            EXPECT_EQ(horizontal ? level.cursorX : level.cursorY, expected);
            EXPECT_EQ(horizontal ? level.cursorY : level.cursorX, 0.5f);  // the other axis stays
        }
    }
}

// In FirstKeyLetGo the vertical cursor goes from 0.5 to 0.496, then 0.494 while both keys are
// down, then 0.498 and 0.502 once the first key is released. A Released key already counts as up
// in that same poll.
INSTANTIATE_TEST_SUITE_P(
    Keys, CursorLatch,
    ::testing::Values(
        LatchCase{"DecreaseAlone", {{P, I, -1, 0}, {H, I, -1, 0}, {R, I, 0, 0}}},
        LatchCase{"IncreaseAlone", {{I, P, 1, 0}, {I, H, 1, 0}, {I, R, 0, 0}}},
        // The key that went down first keeps its direction at half speed.
        LatchCase{"DecreaseFirstThenBoth", {{P, I, -1, 0}, {H, P, 0, -1}, {H, H, 0, -1}}},
        LatchCase{"IncreaseFirstThenBoth", {{I, P, 1, 0}, {P, H, 0, 1}, {H, H, 0, 1}}},
        // Both in one poll: the increasing key wins, a full step first and half steps after.
        LatchCase{"BothInOnePoll", {{P, P, 1, 0}, {H, H, 0, 1}, {H, H, 0, 1}}},
        // Letting go of the first key: its latch clears and the other key takes over at full speed.
        LatchCase{"FirstKeyLetGo", {{P, I, -1, 0}, {H, P, 0, -1}, {R, H, 1, 0}, {I, H, 1, 0}}},
        LatchCase{"SecondKeyLetGo", {{P, I, -1, 0}, {H, P, 0, -1}, {H, R, -1, 0}, {H, I, -1, 0}}},
        LatchCase{"NoKeys", {{I, I, 0, 0}, {R, R, 0, 0}}}),
    [](const auto& info) { return info.param.name; });

// The start and the expected value apply to both axes.
struct ClampCase { const char* name; float start; bool increase; float expected; };

class CursorClamp : public ::testing::TestWithParam<ClampCase> {};

// Moves both axes in one poll, with keys that are Held without an earlier press. From 0.999 the
// steps would reach 1.003 and 1.00125, and from 0.001 they would go below zero; the cursor must
// land exactly on the edge.
TEST_P(CursorClamp, NeverLeavesTheScreen)
{
    const ClampCase& c = GetParam();
    LevelState level;
    level.cursorX = c.start;
    level.cursorY = c.start;
    InputEvent event;
    event.anyActivity = true;
    (c.increase ? event.down : event.up) = KeyState::Held;
    (c.increase ? event.right : event.left) = KeyState::Held;
    level.handleInput(event);
    EXPECT_EQ(level.cursorY, c.expected);
    EXPECT_EQ(level.cursorX, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, CursorClamp,
                         ::testing::Values(ClampCase{"NearBottomRight", 0.999f, true, 1.0f},
                                           ClampCase{"AtBottomRight", 1.0f, true, 1.0f},
                                           ClampCase{"NearTopLeft", 0.001f, false, 0.0f},
                                           ClampCase{"AtTopLeft", 0.0f, false, 0.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(CursorClampHalf, HalfStepsStopAtTheEdgeToo)
{
    LevelState level;
    // A half step gives 1.0019, past the edge, while a step up would stay below 1. Exactly 1
    // therefore proves both the direction and the stop.
    level.cursorY = 0.9999f;
    level.movingDown = true;  // down went first, up joins: half steps down
    InputEvent event;
    event.down = KeyState::Held;
    event.up = KeyState::Pressed;
    event.anyActivity = true;
    level.handleInput(event);
    EXPECT_EQ(level.cursorY, 1.0f);
}

// ammo is the count before the key is polled, and fires says whether one interceptor should leave.
struct FireCase {
    const char* name;
    KeyState key;
    std::int32_t ammo;
    bool waveOver;
    bool fires;
};

class Firing : public ::testing::TestWithParam<FireCase> {};

// Tries each case on all three bases. The wave condition tested is waveOver; running keeps its
// constructed value here.
TEST_P(Firing, NeedsAFreshPressAnInterceptorAndARunningWave)
{
    const FireCase& c = GetParam();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        LevelState level;
        level.launchPoints[0] = {0.1f, 0.8f};
        level.launchPoints[1] = {0.5f, 0.8f};
        level.launchPoints[2] = {0.9f, 0.8f};
        // No direction key is set in this event, so the cursor is still exactly here when the shot
        // takes its target from it.
        level.cursorX = 0.3f;
        level.cursorY = 0.4f;
        // The shot's launch time must be the model's clock, and 1.25 has an exact binary form.
        level.clock = 1.25;
        // The other two bases get a full count, so a shot charged to the wrong base would show.
        for (auto& count : level.ammo) count = 10;
        level.ammo[k] = c.ammo;
        level.waveOver = c.waveOver;
        InputEvent event;
        event.anyActivity = true;
        (k == 0 ? event.fire1 : k == 1 ? event.fire2 : event.fire3) = c.key;
        level.handleInput(event);

        // Stops the test on a wrong count, since the checks below index the first shot.
        ASSERT_EQ(level.interceptors.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(level.ammo[k], c.fires ? c.ammo - 1 : c.ammo);
        for (int other = 0; other < 3; ++other) {
            if (other != k) {
                EXPECT_EQ(level.ammo[other], 10);
            }
        }
        if (c.fires) {
            const Interceptor& shot = level.interceptors[0];
            EXPECT_EQ(shot.startX, level.launchPoints[k].x);
            EXPECT_EQ(shot.startY, 0.8f);
            EXPECT_EQ(shot.x, shot.startX);
            EXPECT_EQ(shot.targetX, 0.3f);
            EXPECT_EQ(shot.targetY, 0.4f);
            EXPECT_EQ(shot.launchTime, 1.25);
        }
    }
}

// LastInterceptor goes from 1 to 0 and still fires; NoInterceptors stays at 0 and does not drop to
// -1.
INSTANTIATE_TEST_SUITE_P(Keys, Firing,
                         ::testing::Values(FireCase{"Pressed", P, 10, false, true},
                                           FireCase{"LastInterceptor", P, 1, false, true},
                                           FireCase{"Held", H, 10, false, false},
                                           FireCase{"Released", R, 10, false, false},
                                           FireCase{"NoInterceptors", P, 0, false, false},
                                           FireCase{"WaveOver", P, 10, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST(FiringAll, ThreeKeysInOnePollFireThreeInBaseOrder)
{
    LevelState level;
    level.launchPoints[0] = {0.1f, 0.8f};
    level.launchPoints[1] = {0.5f, 0.8f};
    level.launchPoints[2] = {0.9f, 0.8f};
    for (auto& count : level.ammo) count = 10;
    InputEvent event;
    event.fire1 = event.fire2 = event.fire3 = KeyState::Pressed;
    // The cursor is not placed in this test, so it starts at 0 and one full step takes it to
    // 0.004. Targets at that height show that movement is handled before firing.
    event.down = KeyState::Pressed;
    event.anyActivity = true;
    level.handleInput(event);
    ASSERT_EQ(level.interceptors.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(level.interceptors[k].startX, level.launchPoints[k].x);
        EXPECT_EQ(level.interceptors[k].targetY, kFull);  // aimed where the cursor moved to in this poll
        EXPECT_EQ(level.ammo[k], 9);
    }
}

// Calls launchInterceptor directly, because the three fire keys stand for bases 0 to 2 and cannot
// ask for another. The index on either side of that range must be ignored.
TEST(FiringAll, ABaseOutsideTheThreeFiresNothing)
{
    LevelState level;
    level.launchInterceptor(3);
    level.launchInterceptor(-1);
    EXPECT_TRUE(level.interceptors.empty());
}

}  // namespace
