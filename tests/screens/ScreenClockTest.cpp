// Every screen's clock: its start at construction, plain updates, and pause / resume.
#include <gtest/gtest.h>

#include "app/Clock.h"
#include "app/ScreenBase.h"

namespace {

constexpr std::int64_t kSecond = 1000000000;

// The empty overrides leave the clock code of ScreenBase as the part under test.
class PlainScreen : public ScreenBase {
public:
    void reserved() override {}
    void render() override {}
};

TEST(ScreenBase, StartsActiveWithItsClockAtConstruction)
{
    // Clock readings before and after the construction bracket the start time, so the test does
    // not depend on how long construction takes.
    const std::int64_t before = nowNanoseconds();
    const PlainScreen screen;
    EXPECT_GE(screen.lastTickNs, before);
    EXPECT_LE(screen.lastTickNs, nowNanoseconds());
    EXPECT_TRUE(screen.active);
    EXPECT_EQ(screen.elapsedSeconds, 0.0);
    EXPECT_EQ(screen.frameSeconds, 0.0);
    EXPECT_EQ(screen.savedElapsedSeconds, 0.0);
}

TEST(ScreenBase, UpdateAddsTheTimeSinceTheLastOne)
{
    PlainScreen screen;
    const std::int64_t start = screen.lastTickNs;
    EXPECT_TRUE(screen.update(start + kSecond / 2));
    EXPECT_DOUBLE_EQ(screen.frameSeconds, 0.5);
    // update() takes an instant, not a step: from 0.5 s to 2 s the frame is 1.5 s long.
    EXPECT_TRUE(screen.update(start + 2 * kSecond));
    EXPECT_DOUBLE_EQ(screen.frameSeconds, 1.5);
    EXPECT_DOUBLE_EQ(screen.elapsedSeconds, 2.0);
    EXPECT_EQ(screen.lastTickNs, start + 2 * kSecond);
}

TEST(ScreenBase, SameInstantTwiceAddsNothing)
{
    PlainScreen screen;
    const std::int64_t t = screen.lastTickNs + kSecond;
    screen.update(t);
    // frameSeconds is replaced on each update, so it falls from 1.0 to 0 while the elapsed time
    // stays.
    screen.update(t);
    EXPECT_EQ(screen.frameSeconds, 0.0);
    EXPECT_DOUBLE_EQ(screen.elapsedSeconds, 1.0);
}

TEST(ScreenBase, SlightlyEarlierInstantCountsNegative)
{
    PlainScreen screen;
    // The difference is not clamped at zero: 1000 ns back gives -1e-6 s in both values.
    screen.update(screen.lastTickNs - 1000);  // a screen made later in the pass than the clock was read
    EXPECT_DOUBLE_EQ(screen.frameSeconds, -1e-6);
    EXPECT_DOUBLE_EQ(screen.elapsedSeconds, -1e-6);
}

TEST(ScreenBase, TimeCoveredIsNotCounted)
{
    PlainScreen screen;
    // This puts lastTickNs 3 s ahead of the real clock. The check on resumedAt below therefore
    // fails unless resume() reads the clock afresh.
    screen.update(screen.lastTickNs + 3 * kSecond);
    screen.pause();
    EXPECT_FALSE(screen.active);
    EXPECT_DOUBLE_EQ(screen.savedElapsedSeconds, 3.0);
    // resume() copies savedElapsedSeconds back, so this 99 is replaced by the 3.0 stored at the
    // pause, and a further quarter second gives 3.25.
    screen.elapsedSeconds = 99;  // what happens while covered does not survive the resume
    screen.resume();
    EXPECT_TRUE(screen.active);
    EXPECT_DOUBLE_EQ(screen.elapsedSeconds, 3.0);
    const std::int64_t resumedAt = screen.lastTickNs;
    EXPECT_LE(resumedAt, nowNanoseconds());
    screen.update(resumedAt + kSecond / 4);
    EXPECT_DOUBLE_EQ(screen.frameSeconds, 0.25);  // measured from the resumption, not from the pause
    EXPECT_DOUBLE_EQ(screen.elapsedSeconds, 3.25);
}

}  // namespace
