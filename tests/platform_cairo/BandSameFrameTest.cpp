// The same frame whichever way the bands draw it: by helper threads or the caller alone, with the
// processor's widest vector forms or SSE2 alone. And the helpers run each band once.
#include <atomic>
#include <initializer_list>
#include <vector>

#include "platform/cairo/BandWorkers.h"
#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

TEST(BandWorkers, EveryJobRunsOnceRunAfterRun)
{
    platform::cairo::BandWorkers workers(3);
    for (int run = 0; run < 200; ++run) {
        const int count = 1 + run % 70;
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
        workers.run(count, [&](int i) { calls[static_cast<std::size_t>(i)].fetch_add(1); }, 3);
        for (int i = 0; i < count; ++i) ASSERT_EQ(1, calls[static_cast<std::size_t>(i)].load()) << "run " << run << " job " << i;
    }
}

TEST(BandWorkers, RunStartedFromAJobDoesItsJobsAlone)
{
    platform::cairo::BandWorkers workers(2);
    std::atomic<int> inner{0};
    workers.run(4, [&](int) { workers.run(3, [&](int) { inner.fetch_add(1); }, 2); }, 2);
    EXPECT_EQ(12, inner.load());
}

class SameFrame : public LayerTest {
protected:
    static constexpr int kWidth = 1000, kHeight = 560;  // large enough to be shared out

    // A filled triangle, kept by the target as the game's shapes are.
    void triangle(D2D1_POINT_2F a, D2D1_POINT_2F b, D2D1_POINT_2F c, ID2D1Brush* colour)
    {
        const D2D1_POINT_2F points[3] = {a, b, c};
        ID2D1PathGeometry* geometry = closedFigure(factory, points, 3);
        ASSERT_NE(nullptr, geometry);
        target->FillGeometry(geometry, colour, nullptr);
        geometry->Release();
    }

    // A glyph drawn white on transparent, as the game's are, then tinted and scaled by the effects
    // and drawn at (x, y), as the game draws a character.
    void glyph(float x, float y, float scale, D2D1_VECTOR_4F tint)
    {
        ID2D1BitmapRenderTarget* glyphTarget = nullptr;
        const D2D1_SIZE_F box{30, 30};
        ASSERT_EQ(S_OK, target->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                             D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &glyphTarget));
        IDWriteFactory* write = nullptr;
        ASSERT_EQ(S_OK, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory, reinterpret_cast<IUnknown**>(&write)));
        IDWriteTextFormat* format = nullptr;
        ASSERT_EQ(S_OK, write->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                                DWRITE_FONT_STRETCH_NORMAL, 30.0f, L"en-us", &format));
        ID2D1SolidColorBrush* white = brush({1, 1, 1, 1});
        glyphTarget->BeginDraw();
        glyphTarget->Clear(nullptr);
        const D2D1_RECT_F layout{0, 0, 30, 30};
        glyphTarget->DrawText(L"8", 1, format, &layout, white, D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
        EXPECT_EQ(S_OK, glyphTarget->EndDraw(nullptr, nullptr));
        ID2D1Bitmap* bitmap = nullptr;
        EXPECT_EQ(S_OK, glyphTarget->GetBitmap(&bitmap));
        ID2D1DeviceContext* context = nullptr;
        ASSERT_EQ(S_OK, target->QueryInterface(IID_ID2D1DeviceContext, reinterpret_cast<void**>(&context)));
        ID2D1Effect* tinted = nullptr;
        ID2D1Effect* scaled = nullptr;
        ASSERT_EQ(S_OK, context->CreateEffect(CLSID_D2D1Tint, &tinted));
        ASSERT_EQ(S_OK, context->CreateEffect(CLSID_D2D1Scale, &scaled));
        tinted->SetValue(D2D1_TINT_PROP_COLOR, D2D1_PROPERTY_TYPE_VECTOR4, reinterpret_cast<const BYTE*>(&tint), sizeof tint);
        tinted->SetInput(0, bitmap, TRUE);
        ID2D1Image* image = nullptr;
        tinted->GetOutput(&image);
        scaled->SetInput(0, image, TRUE);
        image->Release();
        const D2D1_VECTOR_2F both{scale, scale};
        scaled->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_PROPERTY_TYPE_VECTOR2, reinterpret_cast<const BYTE*>(&both), sizeof both);
        scaled->GetOutput(&image);
        const D2D1_POINT_2F at{x, y};
        context->DrawImage(image, &at, nullptr, D2D1_INTERPOLATION_MODE_LINEAR, D2D1_COMPOSITE_MODE_SOURCE_OVER);
        image->Release();
        for (IUnknown* made : std::initializer_list<IUnknown*>{scaled, tinted, context, bitmap, white, format, write, glyphTarget})
            made->Release();
    }

    // A busy frame: trails, blasts with rims, translucent ones, kept fills and glyphs, some of them
    // cut by the frame's sides; its pixels.
    std::vector<std::uint32_t> busyFrame()
    {
        ID2D1SolidColorBrush* red = brush({1, 0, 0, 1});
        ID2D1SolidColorBrush* haze = brush({0.3f, 0.6f, 1, 0.4f});
        target->BeginDraw();
        const D2D1_COLOR_F ground{0.1f, 0.1f, 0.2f, 1};
        target->Clear(&ground);
        for (int i = 0; i < 40; ++i) {
            const auto f = static_cast<float>(i);
            target->DrawLine({f * 25.3f, -2}, {kWidth - f * 17.1f, kHeight * 0.9f}, red, 2.5f, nullptr);
            const D2D1_ELLIPSE blast{{40 + f * 23.7f, 30 + f * 12.9f}, 3 + 1.5f * f, 3 + 1.5f * f};
            target->FillEllipse(&blast, i % 3 ? haze : red);
            target->DrawEllipse(&blast, i % 2 ? red : haze, 1, nullptr);
        }
        // Trails to the top corners, as interceptors fly: their last rows reach the frame's sides.
        for (int i = 0; i < 6; ++i) {
            const auto f = static_cast<float>(i);
            target->DrawLine({100 + f * 37.3f, kHeight * 0.8f}, {kWidth, 0}, red, 2.5f, nullptr);
            target->DrawLine({kWidth - 100 - f * 41.9f, kHeight * 0.8f}, {0, 0}, haze, 2.5f, nullptr);
        }
        for (int i = 0; i < 9; ++i) {
            const auto f = static_cast<float>(i);
            const float x = i == 8 ? kWidth - 11.5f : -7.3f + f * 121.7f;  // the last past the right side
            triangle({x, 400 + 9 * f}, {x + 19.4f, 413 + 9 * f}, {x + 3.1f, 441.6f + 9 * f}, i % 2 ? haze : red);
            glyph(x + 0.6f * f, 470.25f + 3.5f * f, 0.7f + 0.15f * f, {1, 1, i % 3 ? 1.0f : 0.5f, i % 4 ? 1.0f : 0.6f});
        }
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        red->Release();
        haze->Release();
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }
};

TEST_F(SameFrame, HelpedFrameIsTheFrameDrawnAlone)
{
    makeTarget(kWidth, kHeight, 96);
    platform::cairo::setBandHelpers(target, platform::cairo::BandHelpers::Never);
    const std::vector<std::uint32_t> alone = busyFrame();
    platform::cairo::setBandHelpers(target, platform::cairo::BandHelpers::Always);
    EXPECT_TRUE(alone == busyFrame());
}

TEST_F(SameFrame, NarrowVectorsDrawTheFrameOfTheWidest)
{
    makeTarget(kWidth, kHeight, 96);
    const std::vector<std::uint32_t> widest = busyFrame();
    EXPECT_GT(platform::cairo::cachedImageCount(target), 0u) << "the glyphs are kept and drawn by the bands";
    EXPECT_GT(platform::cairo::cachedShapeCount(target), 0u) << "so are the fills";
    target->Release();
    target = nullptr;
    makeTarget(kWidth, kHeight, 96);  // a new target: nothing kept from the wide forms
    platform::cairo::useWideVectors(target, false);
    EXPECT_TRUE(widest == busyFrame());
}

}  // namespace
}  // namespace cairotest
