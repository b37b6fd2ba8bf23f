// Path fills kept rasterised: they look like fills drawn through Cairo each time (within two
// levels), are reused across colours, and are made again for a new geometry, scale or position.
#include <vector>

#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

constexpr int kSide = 120;

class ShapeCache : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        makeTarget(kSide, kSide);
    }
    void TearDown() override
    {
        for (ID2D1PathGeometry* g : made) g->Release();
        LayerTest::TearDown();
    }

    // A closed figure through the points, filled with the fill mode.
    ID2D1PathGeometry* shape(const std::vector<D2D1_POINT_2F>& points, D2D1_FILL_MODE mode = D2D1_FILL_MODE_WINDING)
    {
        ID2D1PathGeometry* geometry = closedFigure(factory, points.data(), static_cast<UINT32>(points.size()), mode);
        made.push_back(geometry);
        return geometry;
    }
    ID2D1PathGeometry* bow() { return shape({{0, 0}, {20, 12}, {20, 0}, {0, 12}}, D2D1_FILL_MODE_ALTERNATE); }

    // One frame on a grey ground with the geometry placed by the transform; the frame's pixels.
    std::vector<std::uint32_t> frame(ID2D1Geometry* geometry, const D2D1_MATRIX_3X2_F& placed, D2D1_COLOR_F colour)
    {
        ID2D1SolidColorBrush* paint = brush(colour);
        const D2D1_COLOR_F ground{0.25f, 0.25f, 0.25f, 1};
        const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
        target->BeginDraw();
        target->Clear(&ground);
        target->SetTransform(&placed);
        target->FillGeometry(geometry, paint, nullptr);
        target->SetTransform(&identity);
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        paint->Release();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }

    std::vector<ID2D1PathGeometry*> made;
};

struct Placement {
    float scale;
    float x;
    float y;
    D2D1_COLOR_F colour;
};

TEST_F(ShapeCache, KeptFillLooksLikeTheDirectOne)
{
    ID2D1PathGeometry* star = shape({{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}});
    ID2D1PathGeometry* crossed = bow();
    // Whole pixels, fractions of a pixel, a fractional scale and a translucent colour.
    const Placement placements[] = {
        {1, 10, 10, {1, 1, 1, 1}},
        {2, 30.125f, 41.5f, {1, 0.5f, 0, 1}},
        {2.75f, 5.875f, 60.375f, {0, 1, 1, 0.6f}},
        {0.5f, 99.25f, 3.625f, {1, 1, 0, 1}},
        {1.37f, 47.3f, 12.77f, {1, 1, 1, 1}},  // anywhere between pixels
    };
    for (ID2D1PathGeometry* geometry : {star, crossed})
        for (const Placement& p : placements) {
            const D2D1_MATRIX_3X2_F placed{p.scale, 0, 0, p.scale, p.x, p.y};
            platform::cairo::setShapeCaching(target, true);
            const std::vector<std::uint32_t> kept = frame(geometry, placed, p.colour);
            platform::cairo::setShapeCaching(target, false);
            const std::vector<std::uint32_t> direct = frame(geometry, placed, p.colour);
            int drawn = 0;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                // The same coverage up to Cairo's 1/256-pixel grid for points; blending through a
                // mask may round a channel the other way.
                for (const auto channel : {alpha, red, green, blue})
                    ASSERT_NEAR(channel(direct[i]), channel(kept[i]), 2)
                        << "scale " << p.scale << " at " << i % kSide << "," << i / kSide;
                drawn += direct[i] != 0xFF404040u;
            }
            EXPECT_GT(drawn, 0) << "the shape is on the frame";
        }
}

TEST_F(ShapeCache, OneResultPerGeometryScaleAndPhaseWhateverTheColour)
{
    ID2D1PathGeometry* geometry = bow();
    const D2D1_MATRIX_3X2_F at{2, 0, 0, 2, 10, 10};
    frame(geometry, at, {1, 1, 1, 1});
    EXPECT_EQ(1u, platform::cairo::cachedShapeCount(target));
    const std::vector<std::uint32_t> red = frame(geometry, at, {1, 0, 0, 1});
    EXPECT_EQ(1u, platform::cairo::cachedShapeCount(target)) << "a new colour reuses the coverage";
    EXPECT_EQ(0xFFFF0000u, red[22 * kSide + 16]) << "and is drawn in the new colour";
    const D2D1_MATRIX_3X2_F moved{2, 0, 0, 2, 50, 70};  // whole pixels further: the same phase
    frame(geometry, moved, {1, 1, 1, 1});
    EXPECT_EQ(1u, platform::cairo::cachedShapeCount(target));
    const D2D1_MATRIX_3X2_F shifted{2, 0, 0, 2, 50.5f, 70};
    frame(geometry, shifted, {1, 1, 1, 1});
    EXPECT_EQ(2u, platform::cairo::cachedShapeCount(target)) << "half a pixel over is a new phase";
    const D2D1_MATRIX_3X2_F larger{3, 0, 0, 3, 10, 10};
    frame(geometry, larger, {1, 1, 1, 1});
    EXPECT_EQ(3u, platform::cairo::cachedShapeCount(target)) << "a new scale";
}

TEST_F(ShapeCache, NewGeometryIsNeverServedAnOldResult)
{
    const D2D1_MATRIX_3X2_F at{1, 0, 0, 1, 20, 20};
    ID2D1PathGeometry* wide = shape({{0, 0}, {60, 0}, {60, 10}, {0, 10}});
    EXPECT_EQ(0xFFFFFFFFu, frame(wide, at, {1, 1, 1, 1})[25 * kSide + 70]);
    // Released and replaced by a different one (which may well get the same address).
    made.pop_back();
    wide->Release();
    ID2D1PathGeometry* tall = shape({{0, 0}, {10, 0}, {10, 60}, {0, 60}});
    const std::vector<std::uint32_t> pixels = frame(tall, at, {1, 1, 1, 1});
    EXPECT_EQ(0xFF404040u, pixels[25 * kSide + 70]) << "the old wide shape is gone";
    EXPECT_EQ(0xFFFFFFFFu, pixels[70 * kSide + 25]);
}

TEST_F(ShapeCache, TurnedOrHugeFillsAreDrawnDirectly)
{
    ID2D1PathGeometry* geometry = bow();
    const D2D1_MATRIX_3X2_F turned{0, 1, -1, 0, 60, 10};
    const std::vector<std::uint32_t> pixels = frame(geometry, turned, {1, 1, 1, 1});
    EXPECT_EQ(0u, platform::cairo::cachedShapeCount(target));
    EXPECT_EQ(0xFFFFFFFFu, pixels[13 * kSide + 54]) << "turned a quarter: the bow's left lobe";
    const D2D1_MATRIX_3X2_F huge{100, 0, 0, 100, -50, -50};
    EXPECT_EQ(0xFFFFFFFFu, frame(geometry, huge, {1, 1, 1, 1})[5 * kSide + 10]);
    EXPECT_EQ(0u, platform::cairo::cachedShapeCount(target)) << "too large to keep";
}

}  // namespace
}  // namespace cairotest
