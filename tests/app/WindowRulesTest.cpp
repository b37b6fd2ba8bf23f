// The game window's sizing rules: the smallest client area and the 16:9 drag, edge by edge.
#include <gtest/gtest.h>

#include "app/WindowRules.h"

namespace {

// Checks two rules that edit a Windows sizing record in place: applyMinimumSize on a MINMAXINFO
// and applyAspectRule on the RECT of a window being dragged. Both take the frame's width and
// height as well, since the records hold outer sizes while the rules concern the client area. The
// helper here fills a MINMAXINFO and leaves its other fields zero, and the aspect table pairs a
// proposed rectangle with the one expected after the call.
MINMAXINFO info(LONG maxW, LONG maxH, LONG minTrackW, LONG minTrackH, LONG maxTrackW, LONG maxTrackH)
{
    MINMAXINFO m{};
    m.ptMaxSize = {maxW, maxH};
    m.ptMinTrackSize = {minTrackW, minTrackH};
    m.ptMaxTrackSize = {maxTrackW, maxTrackH};
    return m;
}

TEST(MinimumSize, RaisesTheMinimumTrackingSizeToTheSmallestClientPlusFrame)
{
    // A client of 400 x 225 plus the 16 x 39 frame gives the 416 x 264 expected below. The maximum
    // tracking size starts above the maximised size so that its lowering shows too.
    MINMAXINFO m = info(1920, 1080, 100, 50, 1940, 1100);
    applyMinimumSize(m, 16, 39);
    EXPECT_EQ(m.ptMinTrackSize.x, 416);
    EXPECT_EQ(m.ptMinTrackSize.y, 264);
    EXPECT_EQ(m.ptMaxTrackSize.x, 1920);  // lowered to the maximised size
    EXPECT_EQ(m.ptMaxTrackSize.y, 1080);
}

TEST(MinimumSize, NeverLowersALargerMinimumNorRaisesASmallerMaximum)
{
    MINMAXINFO m = info(1920, 1080, 600, 400, 1000, 900);
    applyMinimumSize(m, 16, 39);
    EXPECT_EQ(m.ptMinTrackSize.x, 600);
    EXPECT_EQ(m.ptMinTrackSize.y, 400);
    EXPECT_EQ(m.ptMaxTrackSize.x, 1000);
    EXPECT_EQ(m.ptMaxTrackSize.y, 900);
}

TEST(MinimumSize, EachAxisAppliesOnlyBelowTheMaximisedSize)
{
    struct Case {
        LONG maxW, maxH;
        LONG wantMinW, wantMinH;
    };
    // Frame 16 x 39: minimum outer 416 x 264.
    for (const Case& c : {Case{416, 1080, 0, 264}, Case{417, 264, 416, 0}, Case{300, 200, 0, 0},
                          Case{417, 265, 416, 264}}) {
        MINMAXINFO m = info(c.maxW, c.maxH, 0, 0, 5000, 5000);
        applyMinimumSize(m, 16, 39);
        EXPECT_EQ(m.ptMinTrackSize.x, c.wantMinW) << c.maxW;
        EXPECT_EQ(m.ptMinTrackSize.y, c.wantMinH) << c.maxH;
        // A wanted minimum of 0 marks an axis the rule skips, and its maximum must then stay at
        // 5000 too.
        EXPECT_EQ(m.ptMaxTrackSize.x, c.wantMinW ? c.maxW : 5000);
        EXPECT_EQ(m.ptMaxTrackSize.y, c.wantMinH ? c.maxH : 5000);
    }
}

struct AspectCase {
    const char* name;
    WPARAM edge;
    RECT in;
    RECT out;
};

TEST(AspectRule, EachEdgeMovesTheEdgeThatKeeps16By9)
{
    // Frame 16 x 39; client 1000 wide and 500 high in the proposed rectangle.
    const RECT proposed{100, 200, 100 + 1016, 200 + 539};
    const LONG fromWidth = 1000 * 9 / 16;   // 562
    const LONG fromHeight = 500 * 16 / 9;   // 888
    // Left, right and the two bottom corners keep the width and set the bottom to 200 + 562 + 39 =
    // 801. Top, bottom and top right keep the height and set the right edge to 100 + 888 + 16 =
    // 1004. Top left alone moves the top, to 739 - 39 - 562 = 138. Edges 0 and 9 lie just outside
    // the WMSZ values 1 to 8 and change nothing.
    const AspectCase cases[] = {
        {"left", WMSZ_LEFT, proposed, {100, 200, 1116, 200 + fromWidth + 39}},
        {"right", WMSZ_RIGHT, proposed, {100, 200, 1116, 200 + fromWidth + 39}},
        {"bottomleft", WMSZ_BOTTOMLEFT, proposed, {100, 200, 1116, 200 + fromWidth + 39}},
        {"bottomright", WMSZ_BOTTOMRIGHT, proposed, {100, 200, 1116, 200 + fromWidth + 39}},
        {"top", WMSZ_TOP, proposed, {100, 200, 100 + fromHeight + 16, 739}},
        {"topright", WMSZ_TOPRIGHT, proposed, {100, 200, 100 + fromHeight + 16, 739}},
        {"bottom", WMSZ_BOTTOM, proposed, {100, 200, 100 + fromHeight + 16, 739}},
        {"topleft", WMSZ_TOPLEFT, proposed, {100, 739 - 39 - fromWidth, 1116, 739}},
        {"none", 0, proposed, proposed},
        {"nine", 9, proposed, proposed},
    };
    for (const AspectCase& c : cases) {
        RECT r = c.in;
        applyAspectRule(r, c.edge, 16, 39);
        EXPECT_EQ(r.left, c.out.left) << c.name;
        EXPECT_EQ(r.top, c.out.top) << c.name;
        EXPECT_EQ(r.right, c.out.right) << c.name;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.name;
    }
}

TEST(AspectRule, DivisionTruncatesTowardZero)
{
    RECT r{0, 0, 17 + 0, 100};  // client 17 wide with no frame: 17 * 9 / 16 = 9.5625 -> 9
    applyAspectRule(r, WMSZ_RIGHT, 0, 0);
    EXPECT_EQ(r.bottom, 9);
    RECT inverted{0, 0, -16, 0};  // client -16 wide: -144 / 16 = -9
    applyAspectRule(inverted, WMSZ_RIGHT, 0, 0);
    EXPECT_EQ(inverted.bottom, -9);
    RECT odd{0, 0, 0, 10};  // client 10 high: 160 / 9 = 17.7 -> 17
    applyAspectRule(odd, WMSZ_BOTTOM, 0, 0);
    EXPECT_EQ(odd.right, 17);
}

TEST(AspectRule, ImplausibleFrameSizesLeaveTheRectangleAlone)
{
    struct Frame {
        std::int32_t w, h;
        bool applies;
    };
    // Each frame dimension counts from 0 to 64 inclusive. With 64 x 64 the client is 936 wide, so
    // the bottom becomes 526 + 64 = 590; with 65 or -1 on either axis it stays at 1000.
    for (const Frame& f : {Frame{0, 0, true}, Frame{64, 64, true}, Frame{65, 10, false}, Frame{10, 65, false},
                           Frame{-1, 10, false}, Frame{10, -1, false}}) {
        RECT r{0, 0, 1000, 1000};
        applyAspectRule(r, WMSZ_RIGHT, f.w, f.h);
        EXPECT_EQ(r.bottom != 1000, f.applies) << f.w << " x " << f.h;
    }
}

}  // namespace
