// Presentation keeps the display's pace where vertical sync does not wait, and adds nothing where
// it does; and a resize is told by the edge that moved.
#include <gtest/gtest.h>

#include "platform/linux/PresentPacer.h"
#include "platform/linux/SizingEdge.h"

namespace {

using platform::desktop::PresentPacer;
using platform::desktop::proposedEdge;
using platform::desktop::sizingEdge;

constexpr std::int64_t kPeriod = 16'666'666;  // 60 Hz

TEST(PresentPacer, UnknownRefreshRatesCountAsSixtyHertz)
{
    EXPECT_EQ(PresentPacer::periodForRate(0), 1'000'000'000 / 60);
    EXPECT_EQ(PresentPacer::periodForRate(-5), 1'000'000'000 / 60);
    EXPECT_EQ(PresentPacer::periodForRate(120), 1'000'000'000 / 120);
    EXPECT_EQ(PresentPacer(0).period(), 1'000'000'000 / 60);
}

TEST(PresentPacer, PresentsThatDoNotWaitAreHeldToTheRefreshSchedule)
{
    PresentPacer pacer(kPeriod);
    std::int64_t now = 1'000'000'000;
    EXPECT_EQ(pacer.wakeTime(now), now);  // the first frame goes at once
    const std::int64_t start = now;
    for (int frame = 1; frame <= 5; ++frame) {
        now += 1'000'000;  // the frame took 1 ms and the present came back at once
        const std::int64_t wake = pacer.wakeTime(now);
        EXPECT_EQ(wake, start + frame * kPeriod);
        now = wake;  // the caller slept until then
    }
}

TEST(PresentPacer, PresentsThatWaitedForTheDisplayAreNotDelayedFurther)
{
    PresentPacer pacer(kPeriod);
    std::int64_t now = 5'000'000'000;
    pacer.wakeTime(now);
    for (int frame = 0; frame < 5; ++frame) {
        now += kPeriod + 120'000;  // vertical sync returned a little after each refresh
        EXPECT_EQ(pacer.wakeTime(now), now);
    }
}

TEST(PresentPacer, AFrameLongerThanARefreshStartsANewSchedule)
{
    PresentPacer pacer(kPeriod);
    std::int64_t now = 0;
    pacer.wakeTime(now);
    now += 3 * kPeriod;  // a slow frame (a resize, a first paint)
    EXPECT_EQ(pacer.wakeTime(now), now);
    now += 500'000;  // then quick frames again, paced from the slow frame's end
    EXPECT_EQ(pacer.wakeTime(now), now - 500'000 + kPeriod);
}

struct EdgeCase {
    RECT before;
    RECT after;
    WPARAM edge;
};

class SizingEdgeTable : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SizingEdgeTable, TellsTheDraggedEdge)
{
    EXPECT_EQ(sizingEdge(GetParam().before, GetParam().after), GetParam().edge);
}

constexpr RECT kStart{100, 100, 900, 550};

INSTANTIATE_TEST_SUITE_P(
    AllEdges, SizingEdgeTable,
    ::testing::Values(EdgeCase{kStart, RECT{100, 100, 1000, 550}, WMSZ_RIGHT},
                      EdgeCase{kStart, RECT{50, 100, 900, 550}, WMSZ_LEFT},
                      EdgeCase{kStart, RECT{100, 100, 900, 600}, WMSZ_BOTTOM},
                      EdgeCase{kStart, RECT{100, 80, 900, 550}, WMSZ_TOP},
                      EdgeCase{kStart, RECT{100, 100, 950, 650}, WMSZ_BOTTOMRIGHT},
                      EdgeCase{kStart, RECT{20, 100, 900, 650}, WMSZ_BOTTOMLEFT},
                      EdgeCase{kStart, RECT{100, 20, 950, 550}, WMSZ_TOPRIGHT},
                      EdgeCase{kStart, RECT{20, 20, 900, 550}, WMSZ_TOPLEFT},
                      // moved and resized at once: the far edges count as dragged
                      EdgeCase{kStart, RECT{200, 200, 1100, 700}, WMSZ_BOTTOMRIGHT},
                      // only moved, or nothing at all: no resize to correct
                      EdgeCase{kStart, RECT{300, 300, 1100, 750}, 0}, EdgeCase{kStart, kStart, 0}));


// A compositor keeps to its own idea of the side not dragged: a side stays a side all the drag
// long, and its last size, the same as the one before, keeps the edge.
TEST(ProposedEdge, TellsTheEdgeFromWhatChanged)
{
    EXPECT_EQ(proposedEdge(1280, 720, 780, 720, WMSZ_BOTTOMRIGHT), WPARAM{WMSZ_RIGHT});
    EXPECT_EQ(proposedEdge(780, 720, 780, 620, WMSZ_RIGHT), WPARAM{WMSZ_BOTTOM});
    EXPECT_EQ(proposedEdge(780, 438, 795, 443, WMSZ_BOTTOM), WPARAM{WMSZ_BOTTOMRIGHT});
    EXPECT_EQ(proposedEdge(780, 720, 780, 720, WMSZ_RIGHT), WPARAM{WMSZ_RIGHT});
}

}  // namespace
