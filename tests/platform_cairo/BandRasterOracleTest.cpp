// The band rasteriser against Cairo: every frame of the table is drawn twice, once with the
// target's own band rasteriser and once with everything through Cairo, and the two must agree in
// every pixel within a small tolerance. Where Cairo itself is off by more (the rims of large
// blasts), the reference is each pixel's exact area coverage instead.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

// Wide enough for long flat lines, high enough for three band boundaries (rows 32, 64, 96).
constexpr int kWidth = 170;
constexpr int kHeight = 110;

// How far the two may differ, in levels of a channel over the pixels either draws on. Both cover
// each pixel by the area of the shape in it, but Cairo samples that area on 15 sub-rows and lays
// its circles within a tenth of a pixel (its default tolerance), so single pixels of a nearly level
// edge or of a rim may differ by up to a tenth of full coverage; over a whole shape the two must
// agree closely and be neither lighter nor heavier.
constexpr int kWorst = 28;
constexpr double kMean = 3;
constexpr double kBias = 1;

constexpr D2D1_COLOR_F kGround{0.2f, 0.4f, 0.6f, 1};  // the same pixel whether Cairo or the bands make it
constexpr D2D1_COLOR_F kRed{1, 0, 0, 1};
constexpr D2D1_COLOR_F kWhite{1, 1, 1, 1};
constexpr D2D1_COLOR_F kCyan{0, 1, 1, 1};
constexpr D2D1_COLOR_F kHalfYellow{1, 1, 0, 0.5f};
constexpr D2D1_COLOR_F kFaintBlue{0.2f, 0.4f, 1, 0.3f};

// What the cases draw with, made once by the fixture.
struct Resources {
    ID2D1HwndRenderTarget* target = nullptr;
    ID2D1Factory* factory = nullptr;
    IDWriteTextFormat* format = nullptr;
    ID2D1DeviceContext* context = nullptr;
    ID2D1Effect* tint = nullptr;
    ID2D1Effect* scale = nullptr;
    ID2D1Bitmap* glyph = nullptr;  // a character drawn white on transparent, as the game's glyphs are
};

// What a case draws with: the target's drawing calls with brushes made on the spot.
class Painter {
public:
    explicit Painter(const Resources& resources)
        : target_(resources.target), factory_(resources.factory), format_(resources.format), resources_(resources)
    {
    }
    ~Painter()
    {
        for (IUnknown* made : made_) made->Release();
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void line(float x0, float y0, float x1, float y1, float width, D2D1_COLOR_F colour = kRed)
    {
        target_->DrawLine({x0, y0}, {x1, y1}, brush(colour), width, nullptr);
    }
    void disc(float x, float y, float radius, D2D1_COLOR_F colour = kWhite)
    {
        const D2D1_ELLIPSE e{{x, y}, radius, radius};
        target_->FillEllipse(&e, brush(colour));
    }
    void ring(float x, float y, float radius, float width, D2D1_COLOR_F colour = kCyan)
    {
        const D2D1_ELLIPSE e{{x, y}, radius, radius};
        target_->DrawEllipse(&e, brush(colour), width, nullptr);
    }
    void rect(float left, float top, float right, float bottom, D2D1_COLOR_F colour = kHalfYellow)
    {
        const D2D1_RECT_F r{left, top, right, bottom};
        target_->FillRectangle(&r, brush(colour));
    }
    void clear(D2D1_COLOR_F colour) { target_->Clear(&colour); }
    void text(const wchar_t* characters, float left, float top, D2D1_COLOR_F colour = kWhite)
    {
        const D2D1_RECT_F box{left, top, left + 60, top + 45};
        target_->DrawText(characters, static_cast<UINT32>(std::wcslen(characters)), format_, &box, brush(colour),
                          D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
    }
    // A closed triangle, filled.
    void triangle(D2D1_POINT_2F a, D2D1_POINT_2F b, D2D1_POINT_2F c, D2D1_COLOR_F colour = kCyan)
    {
        const D2D1_POINT_2F points[3] = {a, b, c};
        ID2D1PathGeometry* geometry = closedFigure(factory_, points, 3);
        ASSERT_NE(nullptr, geometry);
        made_.push_back(geometry);
        target_->FillGeometry(geometry, brush(colour), nullptr);
    }
    void transform(float scale, float dx, float dy)
    {
        const D2D1_MATRIX_3X2_F m{scale, 0, 0, scale, dx, dy};
        target_->SetTransform(&m);
    }
    // The glyph tinted and scaled by the effects and drawn at the offset, as the game draws a
    // character.
    void glyph(float scale, float x, float y, D2D1_COLOR_F colour = kWhite)
    {
        const D2D1_VECTOR_4F tint{colour.r, colour.g, colour.b, colour.a};
        resources_.tint->SetValue(D2D1_TINT_PROP_COLOR, D2D1_PROPERTY_TYPE_VECTOR4, reinterpret_cast<const BYTE*>(&tint),
                                  sizeof tint);
        resources_.tint->SetInput(0, resources_.glyph, TRUE);
        ID2D1Image* image = nullptr;
        resources_.tint->GetOutput(&image);
        resources_.scale->SetInput(0, image, TRUE);
        image->Release();
        const D2D1_VECTOR_2F both{scale, scale};
        resources_.scale->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_PROPERTY_TYPE_VECTOR2, reinterpret_cast<const BYTE*>(&both),
                                   sizeof both);
        resources_.scale->GetOutput(&image);
        const D2D1_POINT_2F at{x, y};
        resources_.context->DrawImage(image, &at, nullptr, D2D1_INTERPOLATION_MODE_LINEAR,
                                      D2D1_COMPOSITE_MODE_SOURCE_OVER);
        image->Release();
    }

private:
    ID2D1SolidColorBrush* brush(D2D1_COLOR_F colour)
    {
        ID2D1SolidColorBrush* made = nullptr;
        EXPECT_EQ(S_OK, target_->CreateSolidColorBrush(&colour, nullptr, &made));
        made_.push_back(made);
        return made;
    }

    ID2D1HwndRenderTarget* target_;
    ID2D1Factory* factory_;
    IDWriteTextFormat* format_;
    const Resources& resources_;
    std::vector<IUnknown*> made_;
};

struct Case {
    std::string name;
    std::function<void(Painter&)> draw;
    bool exact = false;  // drawn with Cairo's own arithmetic: every pixel the same
};

// Lines of every width the game uses and some it does not, at every kind of slope.
void addLines(std::vector<Case>& cases)
{
    for (const float width : {0.6f, 1.0f, 2.5f, 7.5f}) {
        const std::string w = std::to_string(width);
        cases.push_back({"horizontal " + w, [width](Painter& p) {
                             p.line(10, 20, 150, 20, width);
                             p.line(10.3f, 40.5f, 150.7f, 40.5f, width);
                             p.line(150, 60.25f, 10, 60.25f, width);  // drawn backwards
                         }});
        cases.push_back({"vertical " + w, [width](Painter& p) {
                             p.line(20, 5, 20, 100, width);
                             p.line(40.5f, 5.3f, 40.5f, 100.8f, width);
                             p.line(60.75f, 100, 60.75f, 5, width);
                         }});
        cases.push_back({"diagonal " + w, [width](Painter& p) {
                             p.line(5, 5, 100, 100, width);
                             p.line(160.4f, 3.2f, 60.4f, 103.2f, width);
                         }});
        cases.push_back({"flat " + w, [width](Painter& p) {
                             p.line(3, 10, 165, 13, width);      // about 1 in 50
                             p.line(3, 30.4f, 165, 41.7f, width);  // about 1 in 14
                             p.line(165, 60, 3, 90, width);      // about 1 in 5
                         }});
        cases.push_back({"steep " + w, [width](Painter& p) {
                             p.line(10, 3, 13, 105, width);
                             p.line(30.6f, 3, 45.2f, 105, width);
                             p.line(90, 105, 60, 2.5f, width);
                         }});
    }
    cases.push_back({"the game's trails", [](Painter& p) {
                         // A trail from its point above the top edge down to its head, and its dot.
                         p.line(12.8f, -1, 140.3f, 88.6f, 2.5f);
                         p.disc(140.3f, 88.6f, 1.25f);
                         p.line(150, 79, 31.7f, 6.2f, 2.5f, {0, 0, 1, 1});
                         p.disc(31.7f, 6.2f, 1.25f);
                     }});
    cases.push_back({"short lines down to none", [](Painter& p) {
                         for (int i = 0; i < 8; ++i) {
                             const float length = static_cast<float>(i) * 0.35f;
                             const float x = 10 + 20.0f * i;
                             p.line(x, 20, x + length, 20, 2.5f);
                             p.line(x, 50.5f, x + length * 0.7f, 50.5f + length * 0.7f, 2.5f);
                             p.line(x + 0.3f, 80, x + 0.3f, 80 + length, 1);
                         }
                     }});
    cases.push_back({"lines past the frame's edges", [](Painter& p) {
                         p.line(-30, 50, 200, 60, 2.5f);
                         p.line(80, -40, 90, 150, 7.5f);
                         p.line(-20, -20, 190, 130, 2.5f);
                         p.line(-10, 108.8f, 180, 109.6f, 3);  // along the bottom row
                         p.line(0.4f, -5, 0.4f, 120, 2);       // along the left column
                         p.line(169.5f, -5, 169.5f, 120, 2);   // along the right column
                         p.line(300, 10, 400, 90, 2.5f);       // wholly outside
                     }});
    cases.push_back({"lines across band boundaries", [](Painter& p) {
                         p.line(10, 31.5f, 160, 32.5f, 2.5f);
                         p.line(10, 64, 160, 64, 4);
                         p.line(20, 30, 20, 32, 2.5f);   // ends on the boundary
                         p.line(40, 32, 40, 34.4f, 2.5f);  // starts on it
                         p.line(60, 95.3f, 150, 96.8f, 1.5f);
                     }});
    cases.push_back({"translucent lines over each other", [](Painter& p) {
                         p.line(10, 10, 160, 100, 7.5f, kHalfYellow);
                         p.line(10, 100, 160, 10, 7.5f, kFaintBlue);
                         p.line(85, 2, 85, 108, 5, kHalfYellow);
                     }});
}

void addCircles(std::vector<Case>& cases)
{
    cases.push_back({"discs of every size", [](Painter& p) {
                         const float radii[] = {0, 0.4f, 1, 1.25f, 2.3f, 3.7f, 6, 11.5f};
                         float x = 6;
                         for (const float r : radii) {
                             p.disc(x, 20, r);
                             p.disc(x + 0.37f, 45.71f, r, kHalfYellow);
                             x += 2 * r + 6;
                         }
                         p.disc(120.4f, 70.6f, 34, kWhite);  // a blast at full size
                     }});
    cases.push_back({"blasts with their rims", [](Painter& p) {
                         for (int i = 0; i < 5; ++i) {
                             const float r = 3.0f + 7.3f * static_cast<float>(i);
                             const float x = 15.5f + 30.2f * static_cast<float>(i);
                             const float y = 30.25f + 15.0f * static_cast<float>(i % 3);
                             p.disc(x, y, r);
                             p.ring(x, y, r, 1, {0, 0, 0, 1});
                         }
                     }});
    cases.push_back({"rings of every width", [](Painter& p) {
                         p.ring(30, 30, 20, 1);
                         p.ring(80.5f, 30.3f, 20, 3, kHalfYellow);
                         p.ring(130.2f, 30.7f, 12, 7.5f);
                         // Wider than its radius, with the smallest hole. (Wider than the circle
                         // itself Cairo's stroke would leave a hole where the outline has none.)
                         p.ring(30, 80, 3.5f, 6);
                         p.ring(80, 80, 1, 1);
                         p.ring(130, 80, 0.5f, 1);  // too small to wait in the bands
                         p.ring(150, 95, 0, 2);     // no radius: nothing
                     }});
    cases.push_back({"circles past the frame's edges and bands", [](Painter& p) {
                         p.disc(0, 0, 30);
                         p.disc(170, 110, 25.5f);
                         p.disc(85, 64, 31.9f, kFaintBlue);
                         p.ring(85, 32, 40, 2);
                         p.disc(-50, 50, 49.6f);  // only its rim's last pixels inside
                         p.ring(300, 50, 40, 2);  // wholly outside
                     }});
}

void addRectanglesAndClears(std::vector<Case>& cases)
{
    cases.push_back({"rectangles", [](Painter& p) {
                         p.rect(10, 10, 40, 30, kRed);
                         p.rect(50.25f, 10.5f, 80.75f, 30.125f);
                         p.rect(90.4f, 10.4f, 90.6f, 40.6f, kWhite);  // thinner than a pixel
                         p.rect(100, 20, 100, 40, kWhite);            // no width
                         p.rect(-20, 50, 190, 70.5f, kFaintBlue);     // past both sides
                         p.rect(30.5f, 31.5f, 120.5f, 97.5f, kHalfYellow);  // across two boundaries
                         p.rect(120, 100, 200, 200, kRed);
                     }});
    cases.push_back({"clears", [](Painter& p) {
                         p.disc(50, 50, 30);
                         p.clear({0.8f, 0.1f, 0.1f, 1});  // covers what came before
                         p.line(10, 10, 160, 100, 2.5f, kWhite);
                         p.rect(20, 20, 60, 60, kFaintBlue);
                     }});
    cases.push_back({"translucent clear", [](Painter& p) {
                         p.clear({0.5f, 0.25f, 0, 0.5f});
                         p.disc(80, 55, 40, kFaintBlue);
                         p.clear({0, 0, 0, 0});
                         p.line(10, 100, 160, 10, 2.5f, kHalfYellow);
                     }});
}

// Shapes interleaved with drawing that Cairo does in any case, in the same rows: each must land
// over what came before it and under what comes after.
void addMixedOrder(std::vector<Case>& cases)
{
    cases.push_back({"text and paths between shapes", [](Painter& p) {
                         p.rect(0, 0, 170, 110, {0.2f, 0.2f, 0.2f, 1});
                         p.line(5, 30, 165, 40, 7.5f);
                         p.text(L"AB", 20, 10);
                         p.disc(50, 35, 12, kHalfYellow);
                         p.triangle({60, 5}, {160, 60}, {70, 100});
                         p.line(5, 90, 165, 20, 2.5f, kWhite);
                         p.text(L"9", 100, 50, kRed);
                         p.ring(110, 70, 20, 1, kWhite);
                         p.clear(kGround);  // after it all: the frame starts again
                         p.triangle({10, 105}, {50, 60}, {90, 105}, kWhite);
                         p.line(0, 80, 170, 82, 2.5f);
                         p.text(L"Z", 30, 55, kCyan);
                     }});
    cases.push_back({"a rim after a fill over its disc", [](Painter& p) {
                         p.disc(50, 50, 25, kHalfYellow);
                         // Too large to keep: Cairo fills it straight into the rows it covers.
                         p.triangle({-1500, 60}, {60, 62}, {-1500, 1500}, kRed);
                         p.ring(50, 50, 25, 3, kCyan);
                         p.text(L"8", 20, 28, kWhite);
                         p.ring(50, 50, 25, 1, kFaintBlue);
                     }});
    cases.push_back({"scaled and moved", [](Painter& p) {
                         p.transform(1.5f, 10.25f, -3.5f);
                         p.line(0, 10, 100, 60, 2.5f);
                         p.disc(40, 40, 10);
                         p.ring(60, 30, 8, 1, kCyan);
                         p.rect(5.1f, 50.2f, 30.3f, 70.4f);
                         p.transform(1, 0, 0);
                         p.line(0, 0, 170, 110, 1);
                     }});
}

// Kept glyph images and path fills, which the bands draw with Cairo's own arithmetic.
void addKeptImages(std::vector<Case>& cases)
{
    cases.push_back({"glyphs", [](Painter& p) {
                         p.glyph(1, 10, 10);
                         p.glyph(1.37f, 40.25f, 20.5f, kHalfYellow);
                         p.glyph(0.8f, 80.6f, 25.1f, kRed);
                         p.glyph(2.1f, 100.3f, 40.7f, kFaintBlue);
                         p.glyph(1, 150, 90);    // past the right and bottom edges
                         p.glyph(1, -12, -9.5f);  // past the left and top ones
                         p.glyph(1.5f, 60, 50);   // across two band boundaries
                     },
                     true});
    cases.push_back({"kept path fills", [](Painter& p) {
                         for (int i = 0; i < 6; ++i) {
                             const float x = 5.3f + 27.9f * static_cast<float>(i);
                             const float y = 10.6f + 15.3f * static_cast<float>(i);
                             p.triangle({x, y}, {x + 22, y + 5}, {x + 6.5f, y + 29}, i % 2 ? kHalfYellow : kCyan);
                         }
                         p.triangle({-10, 90}, {20, 100}, {5, 130}, kFaintBlue);  // past the corner
                         p.triangle({160.3f, 70}, {185, 80}, {165, 104.5f}, kRed);  // past the right side
                     },
                     true});
    cases.push_back({"shapes between glyphs and fills", [](Painter& p) {
                         p.line(0, 20, 170, 40, 2.5f);
                         p.glyph(1.2f, 30.5f, 5.5f);
                         p.disc(45, 25, 9, kHalfYellow);
                         p.triangle({20, 10}, {90, 30}, {40, 60}, kFaintBlue);
                         p.glyph(1.2f, 35.5f, 15.5f, kCyan);
                         p.ring(50, 30, 12, 1, kWhite);
                         p.rect(10, 28, 100, 34, kFaintBlue);
                     }});
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    addLines(cases);
    addCircles(cases);
    addRectanglesAndClears(cases);
    addKeptImages(cases);
    addMixedOrder(cases);
    return cases;
}

// Run with the processor's widest vector forms and with SSE2 alone.
class BandRasterOracle : public LayerTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        makeTarget(kWidth, kHeight, 96);
        platform::cairo::useWideVectors(target, GetParam());
        ASSERT_EQ(S_OK, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                                            reinterpret_cast<IUnknown**>(&write)));
        ASSERT_EQ(S_OK, write->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 30.0f, L"en-us",
                                                &format));
        resources.target = target;
        resources.factory = factory;
        resources.format = format;
        ASSERT_EQ(S_OK, target->QueryInterface(IID_ID2D1DeviceContext, reinterpret_cast<void**>(&resources.context)));
        ASSERT_EQ(S_OK, resources.context->CreateEffect(CLSID_D2D1Tint, &resources.tint));
        ASSERT_EQ(S_OK, resources.context->CreateEffect(CLSID_D2D1Scale, &resources.scale));
        const D2D1_SIZE_F box{30, 30};
        ID2D1BitmapRenderTarget* glyphTarget = nullptr;
        ASSERT_EQ(S_OK, target->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                             D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &glyphTarget));
        ID2D1SolidColorBrush* white = brush(kWhite);
        glyphTarget->BeginDraw();
        glyphTarget->Clear(nullptr);
        const D2D1_RECT_F layout{0, 0, 30, 30};
        glyphTarget->DrawText(L"8", 1, format, &layout, white, D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
        EXPECT_EQ(S_OK, glyphTarget->EndDraw(nullptr, nullptr));
        EXPECT_EQ(S_OK, glyphTarget->GetBitmap(&resources.glyph));
        glyphTarget->Release();
        white->Release();
    }
    void TearDown() override
    {
        for (IUnknown* held : {static_cast<IUnknown*>(resources.glyph), static_cast<IUnknown*>(resources.scale),
                               static_cast<IUnknown*>(resources.tint), static_cast<IUnknown*>(resources.context)})
            if (held != nullptr) held->Release();
        if (format != nullptr) format->Release();
        if (write != nullptr) write->Release();
        LayerTest::TearDown();
    }

    // One frame of the case, begun with a clear as every frame of the game is; its pixels.
    std::vector<std::uint32_t> frame(const Case& c, bool bandRasterising)
    {
        platform::cairo::setBandRasterising(target, bandRasterising);
        target->BeginDraw();
        {
            Painter painter(resources);
            painter.clear(kGround);
            c.draw(painter);
            painter.transform(1, 0, 0);
        }
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        std::vector<std::uint32_t> pixels;
        pixels.reserve(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }

    // Draws the case both ways and compares every pixel.
    void expectLooksAsCairo(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const Case nothing{"nothing", [](Painter&) {}};
        const std::uint32_t groundByCairo = frame(nothing, false)[0];
        const std::uint32_t groundByBands = frame(nothing, true)[0];
        const std::vector<std::uint32_t> reference = frame(c, false);
        const std::vector<std::uint32_t> banded = frame(c, true);
        int worst = 0;
        std::size_t worstAt = 0, drawn = 0;
        long total = 0, signedTotal = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            if (reference[i] == groundByCairo && banded[i] == groundByBands) continue;
            ++drawn;
            for (const auto channel : {alpha, red, green, blue}) {
                const int difference = static_cast<int>(channel(banded[i])) - static_cast<int>(channel(reference[i]));
                total += std::abs(difference);
                signedTotal += difference;
                if (std::abs(difference) > worst) {
                    worst = std::abs(difference);
                    worstAt = i;
                }
            }
        }
        ASSERT_GT(drawn, 0u) << "the case draws something";
        const double channels = 4.0 * static_cast<double>(drawn);
        EXPECT_LE(worst, c.exact ? 0 : kWorst) << "at " << worstAt % kWidth << "," << worstAt / kWidth << ": Cairo "
                                               << std::hex << reference[worstAt] << ", bands " << banded[worstAt];
        EXPECT_LE(static_cast<double>(total) / channels, kMean);
        EXPECT_LE(std::fabs(static_cast<double>(signedTotal) / channels), kBias) << "edges lighter or heavier";
    }

    IDWriteFactory* write = nullptr;
    IDWriteTextFormat* format = nullptr;
    Resources resources;
};

TEST_P(BandRasterOracle, EveryShapeLooksAsCairoDrawsIt)
{
    for (const Case& c : allCases()) expectLooksAsCairo(c);
}

// A trail keeps its direction while its head moves on, and the bands keep what they worked out
// for its body from frame to frame: every frame must still look as Cairo draws it.
TEST_P(BandRasterOracle, GrowingTrailLooksAsCairoDrawsItInEveryFrame)
{
    for (int frame = 0; frame < 6; ++frame) {
        const float length = 70.0f + 9.5f * static_cast<float>(frame);
        expectLooksAsCairo({"frame " + std::to_string(frame), [length](Painter& p) {
                                p.line(40.3f, -1, 40.3f + 0.45f * length, -1 + 0.893f * length, 2.5f);
                                p.line(160.2f, 100, 160.2f - 0.7f * length, 100 - 0.714f * length, 2.5f, kCyan);
                            }});
    }
}

// The area of the disc of radius r about (cx, cy) inside the pixel (px, py), exactly.
double discAreaInPixel(double cx, double cy, double r, int px, int py)
{
    if (!(r > 0)) return 0;
    // The disc's area in [0, x] x [0, y] about its centre, for x, y >= 0: the rectangle where its
    // corner lies inside, else the rows below the circle's crossing of y and the circle's integral.
    const auto corner = [r](double x, double y) {
        x = std::min(x, r);
        y = std::min(y, r);
        if (x * x + y * y <= r * r) return x * y;
        const auto underArc = [r](double t) {
            return 0.5 * (t * std::sqrt(std::max(0.0, r * r - t * t)) + r * r * std::asin(std::min(1.0, t / r)));
        };
        const double crossing = std::sqrt(r * r - y * y);
        return y * crossing + underArc(x) - underArc(crossing);
    };
    // Signed by quadrant, so that the four corners of the pixel add up to its part of the disc.
    const auto signedCorner = [&corner](double x, double y) {
        return (x < 0 ? -1 : 1) * (y < 0 ? -1 : 1) * corner(std::fabs(x), std::fabs(y));
    };
    const double x0 = px - cx, x1 = px + 1 - cx, y0 = py - cy, y1 = py + 1 - cy;
    return signedCorner(x1, y1) - signedCorner(x0, y1) - signedCorner(x1, y0) + signedCorner(x0, y0);
}

// Blasts as the battle draws them (a white disc and its black rim, one pixel wide) in windows of
// 1366 x 768 and 5120 x 2880, where Cairo's circles, laid within a tenth of a pixel, are off from
// the exact rim by 33 or 34 levels; each centre moved by whole pixels so that the rim crosses the
// frame.
struct Blast {
    const char* where;
    float x, y, radius;
};

constexpr Blast kBlastRims[] = {
    {"1366 x 768, near full radius", 34.9165039f, 55.9867554f, 50.0229874f},
    {"1366 x 768, growing", 37.9320068f, 55.3990479f, 47.686367f},
    {"1366 x 768, just begun", 68.0930176f, 55.2318726f, 16.0984707f},
    {"5120 x 2880, growing", 37.8457031f, 55.6022949f, 47.8746147f},
};

// Each pixel of a blast is within a few levels of its exact coverage: the disc's, then the rim's
// (the area between radius - 0.5 and radius + 0.5) over it.
TEST_P(BandRasterOracle, BlastRimsLookAsTheirExactCoverage)
{
    constexpr int kWorstExact = 3;
    constexpr double kMeanExact = 0.25;
    for (const Blast& blast : kBlastRims) {
        SCOPED_TRACE(blast.where);
        const std::vector<std::uint32_t> banded = frame({blast.where, [&blast](Painter& p) {
                                                             p.disc(blast.x, blast.y, blast.radius);
                                                             p.ring(blast.x, blast.y, blast.radius, 1, {0, 0, 0, 1});
                                                         }},
                                                        true);
        const double ground[3] = {kGround.r, kGround.g, kGround.b};
        double worst = 0, total = 0, signedTotal = 0;
        std::size_t worstAt = 0, drawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double disc = discAreaInPixel(blast.x, blast.y, blast.radius, x, y);
                const double rim = discAreaInPixel(blast.x, blast.y, blast.radius + 0.5, x, y) -
                                   discAreaInPixel(blast.x, blast.y, std::max(0.0f, blast.radius - 0.5f), x, y);
                if (disc == 0 && rim == 0) continue;
                ++drawn;
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                const std::uint32_t channels[3] = {red(banded[at]), green(banded[at]), blue(banded[at])};
                for (int c = 0; c < 3; ++c) {
                    const double exact = 255.0 * (disc + ground[c] * (1 - disc)) * (1 - rim);
                    const double difference = static_cast<double>(channels[c]) - exact;
                    total += std::fabs(difference);
                    signedTotal += difference;
                    if (std::fabs(difference) > worst) {
                        worst = std::fabs(difference);
                        worstAt = at;
                    }
                }
                EXPECT_EQ(255u, alpha(banded[at]));
            }
        ASSERT_GT(drawn, 500u) << "the rim crosses the frame";
        EXPECT_LE(worst, kWorstExact) << "at " << worstAt % kWidth << "," << worstAt / kWidth << ": bands " << std::hex
                                      << banded[worstAt];
        EXPECT_LE(total / (3.0 * static_cast<double>(drawn)), kMeanExact);
        EXPECT_LE(std::fabs(signedTotal) / (3.0 * static_cast<double>(drawn)), kMeanExact) << "lighter or heavier";
    }
}

INSTANTIATE_TEST_SUITE_P(VectorForms, BandRasterOracle, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Widest" : "Sse2"; });

}  // namespace
}  // namespace cairotest
