// The four shape operations and clear, at the coordinates the screens rely on.
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using Shapes = RenderFixture;

// Draws single shapes and probes pixels just inside and just outside the edges they should have.
// Positions are fractions of the target, so on 1280 x 720 the point (0.5, 0.5) is pixel (640,
// 360). Most probes compare exact colours; where antialiasing or rounding blends a value, a range
// is used instead.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;

TEST_F(Shapes, ClearUsesBrushZerosColour)
{
    frame([] {});
    EXPECT_EQ(kBlack, pixel(0, 0));
    const D2D1_COLOR_F teal{0, 0.5f, 0.5f, 1};
    // The colour is changed between two frames, so the second clear must read the brush afresh.
    // Half of 255 is 127.5, hence the tolerance of 1.
    renderer->brushes[0]->SetColor(&teal);
    frame([] {});
    EXPECT_NEAR(128, green(pixel(1279, 719)), 1);
}

TEST_F(Shapes, FillShapePutsTheOriginAtThePositionAtOneToOne)
{
    frame([&] { renderer->fillShape(renderer->baseGeometry, 0.5f, 0.5f, 2); });
    // The mound from (640, 360): flat top from 30 to 112.2, full width 142.2 below y = 72.
    EXPECT_EQ(kYellow, pixel(640 + 71, 362));
    EXPECT_EQ(kBlack, pixel(640 + 10, 362)) << "left of the slope";
    EXPECT_EQ(kYellow, pixel(641, 360 + 78));
    EXPECT_EQ(kYellow, pixel(781, 360 + 78));
    EXPECT_EQ(kBlack, pixel(639, 360 + 78));
    EXPECT_EQ(kBlack, pixel(784, 360 + 78));
    EXPECT_EQ(kBlack, pixel(700, 360 + 81));
    // The transform must be the identity again after the call, or whatever is drawn next would be
    // shifted and scaled too.
    D2D1_MATRIX_3X2_F after{};
    renderer->renderTarget->GetTransform(&after);
    EXPECT_EQ(1.0f, after._11);
    EXPECT_EQ(0.0f, after._31);
}

TEST_F(Shapes, FillShapeScalesWithTheTargetHeight)
{
    // Half the height of 720 gives a scale of 0.5, so the shape's 142.2 x 80 extent shrinks to
    // 71.1 x 40.
    const D2D1_SIZE_U half{640, 360};
    ASSERT_EQ(S_OK, renderer->renderTarget->Resize(&half));
    frame([&] { renderer->fillShape(renderer->baseGeometry, 0, 0, 2); });
    EXPECT_EQ(kYellow, pixel(2, 38));   // (4, 76) at half scale
    EXPECT_EQ(kBlack, pixel(73, 38));   // past 142.2 / 2
    EXPECT_EQ(kBlack, pixel(30, 41));   // below 80 / 2
}

TEST_F(Shapes, FillShapeIgnoresANullGeometryAndAMissingBrush)
{
    frame([&] {
        renderer->fillShape(nullptr, 0.5f, 0.5f, 2);
        // Index 4 is one past the last of the four brushes, so the call must draw nothing.
        renderer->fillShape(renderer->baseGeometry, 0.5f, 0.5f, 4);
    });
    EXPECT_EQ(kBlack, pixel(640 + 71, 362));
}

TEST_F(Shapes, FillCircleIsThirtySixDipsWithABrushZeroRim)
{
    const D2D1_COLOR_F rim{1, 0, 0, 1};
    frame([&] {
        renderer->brushes[0]->SetColor(&rim);  // after the clear: only the rim is red
        // The radius is a fraction of the height: 0.05 x 720 = 36.
        renderer->fillCircle(0.5f, 0.5f, 0.05f, 1);
    });
    EXPECT_EQ(kWhite, pixel(640, 360));
    EXPECT_EQ(kWhite, pixel(640 + 33, 360));
    // The 1-DIP rim straddles radius 36: pixels 675 and 676 (and their mirror images) are red-ish.
    for (const int x : {640 + 35, 640 + 36, 640 - 36, 640 - 37}) {
        // The rim covers x = 675.5 to 676.5, half of each pixel. Pixel 675 mixes red with white
        // (blue near 128), and pixel 676 mixes red with black (red near 128).
        EXPECT_GT(red(pixel(x, 360)), 120u) << x;
        EXPECT_LT(blue(pixel(x, 360)), 200u) << x;
    }
    EXPECT_EQ(kBlack, pixel(640 + 38, 360));
    EXPECT_EQ(kBlack, pixel(640, 360 + 38));
}

TEST_F(Shapes, TrailStartsOneDipAboveAndEndsInAWhiteDot)
{
    // The trail runs down from y = 360 to 0.6 x 720 = 432, where the dot is probed.
    frame([&] { renderer->drawTrail(0.5f, 0.5f, 0.5f, 0.6f); });
    EXPECT_GT(blue(pixel(640, 359)), 200u) << "the line begins at y = 359";
    EXPECT_EQ(kBlack, pixel(640, 357));
    EXPECT_GT(blue(pixel(640, 400)), 200u);
    EXPECT_EQ(0u, red(pixel(640, 400)));
    EXPECT_EQ(kBlack, pixel(643, 400)) << "2.5 DIPs wide";
    const std::uint32_t head = pixel(640, 432);
    EXPECT_GT(red(head), 150u) << "the white dot at the head";
    EXPECT_GT(green(head), 150u);
}

TEST_F(Shapes, FillRectUsesBrushTwoInFractions)
{
    frame([&] { renderer->fillRect(0, 0.9f, 1.0f, 0.1f); });
    EXPECT_EQ(kYellow, pixel(10, 648));
    EXPECT_EQ(kYellow, pixel(1279, 719));
    EXPECT_EQ(kBlack, pixel(10, 647));
}

}  // namespace
}  // namespace rendertest
