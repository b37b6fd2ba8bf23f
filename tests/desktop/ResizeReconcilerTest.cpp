// The desktop's resizes and the core's sizes in step, on a clock of the test's own: the backend's
// own requests echo back and are not the user's; a user's resize settles after 150 ms of quiet;
// one that broke the window procedure's rules comes back as a correction by the dragged edge.
#include <gtest/gtest.h>

#include <optional>

#include "platform/linux/ResizeReconciler.h"
#include "platform/linux/SizeRules.h"

namespace {

using platform::desktop::ResizeReconciler;
using platform::desktop::SizeRules;

constexpr std::int64_t kMs = 1'000'000;
constexpr SizeRules kGameRules{400, 225, 16, 9};
constexpr RECT kResting{100, 100, 1380, 820};  // a 1280 x 720 client without a frame

// The rules the window procedure would give, counting how often they are asked for.
struct Rules {
    std::optional<SizeRules> given = kGameRules;
    int asked = 0;
    std::optional<SizeRules> operator()()
    {
        ++asked;
        return given;
    }
};

class Reconciler : public ::testing::Test {
protected:
    Reconciler() { reconciler.restingAt(kResting); }

    // The user's drag reported at `at`, ending at `outer`, then time passing until `until`.
    std::optional<ResizeReconciler::Correction> dragTo(const RECT& outer, std::int64_t at, std::int64_t until)
    {
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        EXPECT_TRUE(reconciler.reported(width, height, 1280, 720, at));
        return reconciler.settle(outer, width, height, until, std::ref(rules));
    }

    ResizeReconciler reconciler;
    Rules rules;
};

TEST_F(Reconciler, TheEchoOfASizeAskedForIsNotTheUsers)
{
    reconciler.asked(1000, 562, 0);
    EXPECT_FALSE(reconciler.reported(1000, 562, 1280, 720, 40 * kMs));
    EXPECT_FALSE(reconciler.resizing());
    // Asked for long ago, it is the user's after all.
    reconciler.asked(900, 506, 0);
    EXPECT_TRUE(reconciler.reported(900, 506, 1280, 720, 1001 * kMs));
    EXPECT_TRUE(reconciler.resizing());
}

TEST_F(Reconciler, AnEchoOvertakesTheRequestsBeforeIt)
{
    reconciler.asked(800, 450, 0);
    reconciler.asked(960, 540, 1 * kMs);
    EXPECT_FALSE(reconciler.reported(960, 540, 1280, 720, 20 * kMs));
    // The older request's echo will not come; the same size now is the user's.
    EXPECT_TRUE(reconciler.reported(800, 450, 960, 540, 30 * kMs));
}

TEST_F(Reconciler, OnlyTheLatestRequestsAreRemembered)
{
    for (int i = 0; i < 9; ++i) reconciler.asked(500 + i, 300, i * kMs);
    EXPECT_TRUE(reconciler.reported(500, 300, 1280, 720, 10 * kMs));  // the ninth pushed out the first
    EXPECT_FALSE(reconciler.reported(508, 300, 1280, 720, 11 * kMs));
}

TEST_F(Reconciler, TheSizeTheCoreHasIsNoChange)
{
    EXPECT_FALSE(reconciler.reported(1280, 720, 1280, 720, 0));
    EXPECT_FALSE(reconciler.resizing());
}

TEST_F(Reconciler, AResizeSettlesAfterAQuietSpell)
{
    const RECT dragged{100, 100, 1100, 820};  // the right edge pulled in: 1000 x 720
    EXPECT_TRUE(reconciler.reported(1000, 720, 1280, 720, 0));
    EXPECT_FALSE(reconciler.settle(dragged, 1000, 720, 149 * kMs, std::ref(rules)));
    EXPECT_EQ(rules.asked, 0);
    EXPECT_TRUE(reconciler.resizing());
    const auto correction = reconciler.settle(dragged, 1000, 720, 150 * kMs, std::ref(rules));
    EXPECT_EQ(rules.asked, 1);
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->edge, static_cast<WPARAM>(WMSZ_RIGHT));
    EXPECT_EQ(correction->proposed.right, 1100);
    EXPECT_FALSE(reconciler.resizing());
    // Settled: nothing more until the next resize.
    EXPECT_FALSE(reconciler.settle(dragged, 1000, 720, 400 * kMs, std::ref(rules)));
    EXPECT_EQ(rules.asked, 1);
}

TEST_F(Reconciler, EveryReportStartsTheQuietSpellAgain)
{
    EXPECT_TRUE(reconciler.reported(1100, 720, 1280, 720, 0));
    EXPECT_TRUE(reconciler.reported(1000, 720, 1100, 720, 100 * kMs));
    EXPECT_FALSE(reconciler.settle(RECT{100, 100, 1100, 820}, 1000, 720, 200 * kMs, std::ref(rules)));
    EXPECT_TRUE(reconciler.settle(RECT{100, 100, 1100, 820}, 1000, 720, 250 * kMs, std::ref(rules)));
}

struct Drag {
    const char* what;
    RECT outer;
    std::optional<WPARAM> edge;  // the correction's edge; none when the resize stands
};

class DragTable : public Reconciler, public ::testing::WithParamInterface<Drag> {};

TEST_P(DragTable, AFinishedResizeStandsOrIsCorrectedByItsEdge)
{
    const auto correction = dragTo(GetParam().outer, 0, 200 * kMs);
    ASSERT_EQ(correction.has_value(), GetParam().edge.has_value()) << GetParam().what;
    if (correction) {
        EXPECT_EQ(correction->edge, *GetParam().edge) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTable,
    ::testing::Values(Drag{"kept 16:9 by the window manager", RECT{100, 100, 1060, 640}, std::nullopt},
                      Drag{"16:9 within a pixel of rounding", RECT{100, 100, 1101, 663}, std::nullopt},
                      Drag{"the bottom edge pulled down", RECT{100, 100, 1380, 900}, WMSZ_BOTTOM},
                      Drag{"the left edge pulled in", RECT{300, 100, 1380, 820}, WMSZ_LEFT},
                      Drag{"the top-left corner", RECT{200, 300, 1380, 820}, WMSZ_TOPLEFT},
                      Drag{"below the minimum though 16:9", RECT{100, 100, 420, 280}, WMSZ_BOTTOMRIGHT}));

TEST_F(Reconciler, NoCorrectionWhenTheRulesCannotBeAsked)
{
    rules.given = std::nullopt;  // the window went away meanwhile, or shows full screen
    EXPECT_FALSE(dragTo(RECT{100, 100, 1380, 900}, 0, 200 * kMs));
    EXPECT_EQ(rules.asked, 1);
}

TEST(SizeRulesFrom, TheShapeIsWhatTheProcedureMadeOfTheProbe)
{
    const platform::FrameExtents frame{4, 30, 4, 4};
    MINMAXINFO limits{};
    limits.ptMinTrackSize = POINT{408, 259};  // 400 x 225 plus the frame
    RECT probe = platform::desktop::shapeProbe(frame);
    EXPECT_EQ(platform::desktop::sizeRulesFrom(limits, probe, frame), (SizeRules{400, 225, 0, 0}));
    probe.bottom = probe.top + 900 + 34;  // the procedure kept 1600 x 900
    EXPECT_EQ(platform::desktop::sizeRulesFrom(limits, probe, frame), (SizeRules{400, 225, 16, 9}));
    limits.ptMinTrackSize = POINT{0, 0};
    EXPECT_EQ(platform::desktop::sizeRulesFrom(limits, probe, frame).minClientWidth, 1);
}

TEST(SizeRules, AShapeIsKeptWithinAPixelOfRounding)
{
    EXPECT_TRUE(kGameRules.keptBy(1280, 720));
    EXPECT_TRUE(kGameRules.keptBy(1001, 563));
    EXPECT_FALSE(kGameRules.keptBy(1000, 600));
    EXPECT_FALSE(kGameRules.keptBy(399, 224));
    EXPECT_TRUE((SizeRules{400, 225, 0, 0}.keptBy(900, 900)));
}

}  // namespace
