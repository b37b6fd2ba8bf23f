// Filled rectangles, paths, ellipses and lines: placement, fill rule, caps and the sink's rules.
#include <cmath>
#include <utility>

#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

// Draws shapes on a 200 x 200 target and compares chosen pixels with the geometry worked out by
// hand. SetUp already begins the frame and clears it to transparent, so a test body draws straight
// away and calls finish() once before it reads pixels. The white brush is shared and released in
// TearDown; other brushes and geometries, including those from star(), belong to the test that
// made them. Later groups use the same fixture to check drawing order, soft edges and steep lines.
class Shapes : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        makeTarget(200, 200);
        white = brush({1, 1, 1, 1});
        target->BeginDraw();
        target->Clear(nullptr);
    }
    void TearDown() override
    {
        if (white != nullptr) white->Release();
        LayerTest::TearDown();
    }
    void finish() { ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr)); }

    ID2D1PathGeometry* star(D2D1_FILL_MODE mode)
    {
        // A five-pointed star drawn in one stroke: its centre is wound twice.
        D2D1_POINT_2F points[5];
        for (int i = 0; i < 5; ++i) {
            // Starts at the top, since y grows downwards, and steps 144 degrees, so each line
            // skips a corner. The second point, at 54 degrees, is about (147, 165). Five steps
            // make two full turns, which is why the centre is wound twice.
            const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
            points[i] = {static_cast<float>(100 + 80 * std::cos(angle)), static_cast<float>(100 + 80 * std::sin(angle))};
        }
        return closedFigure(factory, points, 5, mode);
    }

    ID2D1SolidColorBrush* white = nullptr;
};

TEST_F(Shapes, WindingFillCoversTheDoublyWoundCentre)
{
    ID2D1PathGeometry* winding = star(D2D1_FILL_MODE_WINDING);
    target->FillGeometry(winding, white, nullptr);
    finish();
    // A winding count of 2 is not zero, so the centre is filled.
    EXPECT_EQ(0xFFFFFFFFu, pixel(100, 100));
    EXPECT_EQ(0xFFFFFFFFu, pixel(100, 30));  // the top point
    EXPECT_EQ(0u, pixel(5, 5));
    winding->Release();
}

TEST_F(Shapes, AlternateFillLeavesTheCentreOpen)
{
    ID2D1PathGeometry* alternate = star(D2D1_FILL_MODE_ALTERNATE);
    target->FillGeometry(alternate, white, nullptr);
    finish();
    // The same count of 2 is even, which the alternate rule treats as outside; the tips are wound
    // once and stay filled.
    EXPECT_EQ(0u, pixel(100, 100));
    EXPECT_EQ(0xFFFFFFFFu, pixel(100, 30));
    alternate->Release();
}

TEST_F(Shapes, TransformScalesAboutTheOriginThenTranslates)
{
    ID2D1PathGeometry* geometry = nullptr;
    ASSERT_EQ(S_OK, factory->CreatePathGeometry(&geometry));
    ID2D1GeometrySink* sink = nullptr;
    ASSERT_EQ(S_OK, geometry->Open(&sink));
    sink->BeginFigure({0, 0}, D2D1_FIGURE_BEGIN_FILLED);
    const D2D1_POINT_2F square[3] = {{10, 0}, {10, 10}, {0, 10}};
    sink->AddLines(square, 3);
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    ASSERT_EQ(S_OK, sink->Close());
    sink->Release();
    // Corner (10, 10) goes to 2 x 10 + 50 = 70 and 2 x 10 + 60 = 80, so the square covers x 50 to
    // 70 and y 60 to 80. Were the offset scaled too, it would start at (100, 120).
    const D2D1_MATRIX_3X2_F placed{2, 0, 0, 2, 50, 60};
    target->SetTransform(&placed);
    target->FillGeometry(geometry, white, nullptr);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target->SetTransform(&identity);
    finish();
    EXPECT_EQ(0xFFFFFFFFu, pixel(51, 61));
    EXPECT_EQ(0xFFFFFFFFu, pixel(68, 78));
    EXPECT_EQ(0u, pixel(71, 75));
    EXPECT_EQ(0u, pixel(49, 61));
    geometry->Release();
}

TEST_F(Shapes, LinesHaveButtCapsAndTheirWidth)
{
    // Two DIPs on each side of y = 50 fill rows 48 to 51. Square caps would add 2 DIPs at each end
    // and colour the probes at x = 61 and x = 18.
    target->DrawLine({20, 50}, {60, 50}, white, 4, nullptr);
    finish();
    EXPECT_EQ(0xFFFFFFFFu, pixel(40, 48));
    EXPECT_EQ(0xFFFFFFFFu, pixel(40, 51));
    EXPECT_EQ(0u, pixel(40, 53));
    EXPECT_EQ(0u, pixel(61, 50));  // no cap past the end point
    EXPECT_EQ(0u, pixel(18, 50));
}

TEST_F(Shapes, EllipseFillAndOutlineWidth)
{
    const D2D1_ELLIPSE ellipse{{100, 100}, 40, 20};
    target->FillEllipse(&ellipse, white);
    ID2D1SolidColorBrush* rim = brush({1, 0, 0, 1});
    // Drawn after the fill so that its inner half covers the fill's edge: across the middle it
    // spans 39 to 41 DIPs from the centre, leaving x = 137 white and x = 142 empty.
    target->DrawEllipse(&ellipse, rim, 2, nullptr);
    // Released before the frame ends, so the target must not depend on the caller's reference to
    // draw the outline.
    rim->Release();
    finish();
    EXPECT_EQ(0xFFFFFFFFu, pixel(100, 100));
    // The rim straddles the edge, 1 DIP each side, in the outline's colour.
    for (const auto& [x, y] : {std::pair{140, 100}, std::pair{100, 80}, std::pair{59, 100}}) {
        EXPECT_GT(red(pixel(x, y)), 220u) << x << "," << y;
        EXPECT_LT(green(pixel(x, y)), 30u) << x << "," << y;
    }
    EXPECT_EQ(0u, pixel(142, 100));
    EXPECT_EQ(0xFFFFFFFFu, pixel(137, 100));
}

TEST_F(Shapes, TranslucentColoursBlendSourceOverPremultiplied)
{
    ID2D1SolidColorBrush* half = brush({1, 0, 0, 0.5f});
    const D2D1_RECT_F rect{0, 0, 10, 10};
    target->FillRectangle(&rect, half);
    half->Release();
    finish();
    const std::uint32_t p = pixel(5, 5);
    // Half of 255 is 127.5. Red is stored multiplied by alpha and so matches it; unmultiplied red
    // would read 255.
    EXPECT_NEAR(128, alpha(p), 1);
    EXPECT_NEAR(128, red(p), 1);
    EXPECT_EQ(0u, green(p));
}

TEST_F(Shapes, SinkRefusesCallsOutOfOrder)
{
    // Ends the frame begun in SetUp, as nothing is drawn here.
    finish();
    ID2D1PathGeometry* geometry = nullptr;
    ASSERT_EQ(S_OK, factory->CreatePathGeometry(&geometry));
    ID2D1GeometrySink* sink = nullptr;
    ASSERT_EQ(S_OK, geometry->Open(&sink));
    ID2D1GeometrySink* second = nullptr;
    // One sink at a time: the first is still open.
    EXPECT_EQ(D2DERR_WRONG_STATE, geometry->Open(&second));
    sink->BeginFigure({0, 0}, D2D1_FIGURE_BEGIN_FILLED);
    EXPECT_EQ(D2DERR_WRONG_STATE, sink->Close()) << "a figure left open";
    // The failed Close does not make the sink usable again; a further call is refused as well.
    EXPECT_EQ(D2DERR_WRONG_STATE, sink->Close()) << "closed twice";
    sink->Release();
    geometry->Release();
}

TEST_F(Shapes, DegenerateTransformDrawsNothingAndRecovers)
{
    // Zero scale squeezes every shape into the point (10, 10), and the matrix has no inverse. The
    // frame must still end with S_OK and draw normally once the identity is back.
    const D2D1_MATRIX_3X2_F flat{0, 0, 0, 0, 10, 10};
    target->SetTransform(&flat);
    const D2D1_RECT_F rect{0, 0, 50, 50};
    target->FillRectangle(&rect, white);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target->SetTransform(&identity);
    const D2D1_RECT_F later{100, 100, 110, 110};
    target->FillRectangle(&later, white);
    finish();
    EXPECT_EQ(0u, pixel(10, 10));
    EXPECT_EQ(0xFFFFFFFFu, pixel(105, 105));
}

}  // namespace
}  // namespace cairotest

namespace cairotest {
namespace {

// Lines, circles and rectangles wait to be drawn band by band; whatever Cairo draws in between
// must still land over the earlier ones and under the later ones.
TEST_F(Shapes, DrawingOrderHoldsAcrossShapeKinds)
{
    // These locals hide the red() and blue() channel helpers, so this test compares whole pixels.
    ID2D1SolidColorBrush* red = brush({1, 0, 0, 1});
    ID2D1SolidColorBrush* blue = brush({0, 0, 1, 1});
    const D2D1_RECT_F under{0, 0, 200, 200};
    target->FillRectangle(&under, red);
    ID2D1PathGeometry* geometry = star(D2D1_FILL_MODE_WINDING);
    target->FillGeometry(geometry, white, nullptr);  // through Cairo, over the rectangle
    target->DrawLine({0, 100}, {200, 100}, blue, 4, nullptr);
    const D2D1_ELLIPSE dot{{100, 180}, 10, 10};
    target->FillEllipse(&dot, blue);
    finish();
    // The line covers rows 98 to 101. Ten rows up, (100, 90) is still within the star's centre but
    // clear of the line, so it shows the layer beneath.
    EXPECT_EQ(0xFF0000FFu, pixel(100, 100)) << "the line is over the star";
    EXPECT_EQ(0xFFFFFFFFu, pixel(100, 90)) << "the star is over the rectangle";
    EXPECT_EQ(0xFFFF0000u, pixel(5, 5));
    EXPECT_EQ(0xFF0000FFu, pixel(100, 180));
    red->Release();
    blue->Release();
    geometry->Release();
}

TEST_F(Shapes, ClearCoversShapesDrawnBeforeIt)
{
    const D2D1_RECT_F rect{0, 0, 200, 200};
    target->FillRectangle(&rect, white);
    const D2D1_COLOR_F green{0, 1, 0, 1};
    // Clear replaces whatever came earlier in the frame. A waiting rectangle drawn after it by
    // mistake would turn these pixels white.
    target->Clear(&green);
    finish();
    EXPECT_EQ(0xFF00FF00u, pixel(100, 100));
    EXPECT_EQ(0xFF00FF00u, pixel(199, 199));
}

TEST_F(Shapes, RectangleEdgesAreAntialiased)
{
    // The left edge leaves half of column 10 covered, 127.5 of 255, and the bottom edge a quarter
    // of row 40, 63.75. The right edge falls on a pixel boundary, so column 30 stays empty.
    const D2D1_RECT_F rect{10.5f, 20, 30, 40.25f};
    target->FillRectangle(&rect, white);
    finish();
    EXPECT_EQ(0xFFFFFFFFu, pixel(20, 30));
    EXPECT_NEAR(128, alpha(pixel(10, 30)), 1) << "half the pixel";
    EXPECT_NEAR(64, alpha(pixel(20, 40)), 1) << "a quarter of the pixel";
    EXPECT_EQ(0u, pixel(30, 30));
}

}  // namespace
}  // namespace cairotest

namespace cairotest {
namespace {

// A long steep line: solid along its middle, nothing a few pixels to the side, and its ends
// where they belong.
TEST_F(Shapes, SteepLineIsSolidAlongItsMiddle)
{
    target->DrawLine({50, 10}, {90, 190}, white, 3, nullptr);
    finish();
    for (const int y : {40, 100, 160}) {
        // The half takes the row at its pixel centres. For y = 100 this gives 50 + 90.5 x 40 / 180
        // = 70.1, so column 70 is probed. Measured along a row the line reaches about 1.5 pixels
        // to each side, which leaves the probes 4 columns away empty.
        const double x = 50 + (y + 0.5 - 10) * 40.0 / 180.0;  // the line's middle on that row
        EXPECT_EQ(0xFFFFFFFFu, pixel(static_cast<int>(x), y)) << y;
        EXPECT_EQ(0u, pixel(static_cast<int>(x) + 4, y)) << y;
        EXPECT_EQ(0u, pixel(static_cast<int>(x) - 4, y)) << y;
    }
    // The ends are cut square to the line, so their corners reach only about a third of a pixel
    // beyond y = 10 and y = 190.
    EXPECT_EQ(0u, pixel(50, 7)) << "butt end";
    EXPECT_EQ(0u, pixel(90, 193)) << "butt end";
}

}  // namespace
}  // namespace cairotest
