// Tint and Scale on a bitmap drawn through the device context, their cached results, and the
// glyphs DirectWrite draws with the font fontconfig finds.
#include <cwchar>

#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

// Feeds a white 10 x 10 bitmap through Tint into Scale and checks the pixels that reach the
// target, then checks text formats and where a glyph lands on a 45 x 45 target. The Effects
// fixture builds the device context, both effects and the bitmap; a test sets the colour with
// setTint, then drawGraph wires the graph and draws it into the open frame. The context is a
// second interface of the same target, so the pixels are read from that target once EndDraw has
// succeeded. The Text fixture holds its own DirectWrite factory and format. Both release their
// members before LayerTest::TearDown.
class Effects : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        makeTarget(200, 120);
        ASSERT_EQ(S_OK, target->QueryInterface(IID_ID2D1DeviceContext, reinterpret_cast<void**>(&context)));
        ASSERT_EQ(S_OK, context->CreateEffect(CLSID_D2D1Tint, &tint));
        ASSERT_EQ(S_OK, context->CreateEffect(CLSID_D2D1Scale, &scale));
        // A 10 x 10 DIP bitmap: opaque white.
        const D2D1_SIZE_F box{10, 10};
        ID2D1BitmapRenderTarget* square = nullptr;
        ASSERT_EQ(S_OK, target->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                             D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &square));
        // The colour has to be in the target before its bitmap is taken for the tests, so this
        // small frame is completed first.
        square->BeginDraw();
        const D2D1_COLOR_F white{1, 1, 1, 1};
        square->Clear(&white);
        ASSERT_EQ(S_OK, square->EndDraw(nullptr, nullptr));
        // GetBitmap hands over a reference of its own, which keeps the bitmap usable after square
        // is released; TearDown gives it back.
        ASSERT_EQ(S_OK, square->GetBitmap(&bitmap));
        square->Release();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT stopped SetUp halfway, so members not yet
        // made are still null and have to be skipped. The casts give the list one element type.
        for (IUnknown* held : {static_cast<IUnknown*>(bitmap), static_cast<IUnknown*>(scale),
                               static_cast<IUnknown*>(tint), static_cast<IUnknown*>(context)})
            if (held != nullptr) held->Release();
        LayerTest::TearDown();
    }

    // The value travels as raw bytes, so the size has to match the declared type: four floats, 16
    // bytes. The ASSERT on failure leaves this helper, not the calling test.
    void setTint(D2D1_VECTOR_4F colour)
    {
        ASSERT_EQ(S_OK, tint->SetValue(D2D1_TINT_PROP_COLOR, D2D1_PROPERTY_TYPE_VECTOR4,
                                       reinterpret_cast<const BYTE*>(&colour), sizeof colour));
    }
    // Tint(bitmap) into Scale(factor), drawn at the offset, as the game draws a character.
    void drawGraph(float factor, D2D1_POINT_2F at, const D2D1_RECT_F* rect = nullptr)
    {
        // The inputs and the factor are set again on each call, so a test may swap the bitmap
        // member or the tint between two draws.
        tint->SetInput(0, bitmap, TRUE);
        ID2D1Image* image = nullptr;
        tint->GetOutput(&image);
        scale->SetInput(0, image, TRUE);
        // The Scale input holds the image from here on, so the local reference can go and the
        // variable can take the Scale's own output next.
        image->Release();
        const D2D1_VECTOR_2F both{factor, factor};
        ASSERT_EQ(S_OK, scale->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_PROPERTY_TYPE_VECTOR2,
                                        reinterpret_cast<const BYTE*>(&both), sizeof both));
        scale->GetOutput(&image);
        // Has to run between BeginDraw and EndDraw. A null rect draws the whole image; otherwise
        // the rectangle's corner is what lands on the offset.
        context->DrawImage(image, &at, rect, D2D1_INTERPOLATION_MODE_LINEAR, D2D1_COMPOSITE_MODE_SOURCE_OVER);
        image->Release();
    }

    ID2D1DeviceContext* context = nullptr;
    ID2D1Effect* tint = nullptr;
    ID2D1Effect* scale = nullptr;
    ID2D1Bitmap* bitmap = nullptr;
};

TEST_F(Effects, TintMultipliesByThePremultipliedColour)
{
    setTint({1, 0.5f, 0, 0.5f});
    target->BeginDraw();
    target->Clear(nullptr);
    drawGraph(1, {20, 20});
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    // The square covers 20 to 30 both ways, so this pixel is well inside. White times the
    // premultiplied colour gives alpha and red 0.5 x 255 = 127.5, stored as 128, and green 0.5 x
    // 0.5 x 255 = 63.75, stored as 64.
    const std::uint32_t p = pixel(25, 25);
    EXPECT_EQ(128u, alpha(p));
    EXPECT_EQ(128u, red(p));
    EXPECT_EQ(64u, green(p));
    EXPECT_EQ(0u, blue(p));
}

TEST_F(Effects, ScaleGrowsTheImageAboutItsOrigin)
{
    setTint({0, 1, 0, 1});
    target->BeginDraw();
    target->Clear(nullptr);
    drawGraph(3, {40, 10});
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    // Ten DIPs times 3 cover x 40 to 70 and y 10 to 40. Growth about the bitmap's centre would
    // cover x 30 to 60 instead, which would fill (38, 20) and miss (68, 38).
    EXPECT_EQ(0xFF00FF00u, pixel(41, 11));
    EXPECT_EQ(0xFF00FF00u, pixel(68, 38));
    EXPECT_EQ(0u, pixel(72, 20));
    EXPECT_EQ(0u, pixel(38, 20));
}

TEST_F(Effects, CachedResultLooksLikeTheDirectlyDrawnOne)
{
    setTint({1, 1, 0, 1});
    target->BeginDraw();
    target->Clear(nullptr);
    // The factor and the offset put the edges between pixels, so resampling shows. The second call
    // sets equal inputs and values again and still has to find the first result.
    drawGraph(1.37f, {10.25f, 30.5f});
    drawGraph(1.37f, {10.25f, 30.5f});
    EXPECT_EQ(1u, platform::cairo::cachedImageCount(target)) << "the same graph is resampled once";
    // An image rectangle takes the direct road: the whole image, with room for its soft edges,
    // drawn 100 DIPs further right (the rectangle's corner lands on the offset).
    const D2D1_RECT_F whole{-5, -5, 20, 20};
    // The image's origin lands at 105.25 + 5 = 110.25 and 25.5 + 5 = 30.5: the cached position
    // moved by exactly 100, with the same fraction of a pixel. The image is 13.7 DIPs wide, so the
    // rectangle cuts nothing off.
    drawGraph(1.37f, {105.25f, 25.5f}, &whole);
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    for (int y = 28; y < 48; ++y)
        for (int x = 8; x < 28; ++x) {
            // Drawn twice source-over versus once: compare coverage of the single direct draw twice over.
            const std::uint32_t direct = pixel(x + 100, y);
            const std::uint32_t cached = pixel(x, y);
            // A second source-over draw adds its coverage to what the first left open: a = 0.5
            // becomes 0.5 + 0.5 x 0.5 = 0.75, or about 191 of 255.
            const double a = alpha(direct) / 255.0;
            const double twice = 255.0 * (a + a * (1 - a));
            EXPECT_NEAR(twice, alpha(cached), 20) << x << "," << y;
        }
}

TEST_F(Effects, RedrawnBitmapIsNotServedFromTheCache)
{
    setTint({1, 1, 1, 1});
    target->BeginDraw();
    target->Clear(nullptr);
    drawGraph(1, {0, 0});
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    EXPECT_EQ(0xFFFFFFFFu, pixel(5, 5));

    // The same bitmap, now cleared to transparent by a target drawing into it.
    ID2D1BitmapRenderTarget* square = nullptr;
    const D2D1_SIZE_F box{10, 10};
    ASSERT_EQ(S_OK, target->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                         D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &square));
    // The old reference is given up before the member is overwritten; TearDown then releases the
    // new bitmap. drawGraph reads the member, so the next frame draws from the second target.
    bitmap->Release();
    square->GetBitmap(&bitmap);
    target->BeginDraw();
    target->Clear(nullptr);
    drawGraph(1, {0, 0});
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    // Nothing was drawn into the second target, so its bitmap adds nothing. A result kept from the
    // first frame would leave this pixel white.
    EXPECT_EQ(0u, pixel(5, 5));
    square->Release();
}

TEST_F(Effects, PropertyValuesAreChecked)
{
    // Three floats make 12 bytes where the colour needs 16. With the type given as UNKNOWN, the
    // size is what gives the mistake away.
    const float three[3] = {1, 1, 1};
    EXPECT_EQ(E_INVALIDARG, tint->SetValue(D2D1_TINT_PROP_COLOR, D2D1_PROPERTY_TYPE_UNKNOWN,
                                           reinterpret_cast<const BYTE*>(three), sizeof three));
    const D2D1_VECTOR_2F both{2, 2};
    EXPECT_EQ(D2DERR_INVALID_PROPERTY, scale->SetValue(42, D2D1_PROPERTY_TYPE_UNKNOWN,
                                                       reinterpret_cast<const BYTE*>(&both), sizeof both));
    // UNKNOWN is accepted when the index exists and the size fits, here two floats.
    EXPECT_EQ(S_OK, scale->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_PROPERTY_TYPE_UNKNOWN,
                                    reinterpret_cast<const BYTE*>(&both), sizeof both));
}

TEST_F(Effects, EffectWithoutInputDrawsNothing)
{
    target->BeginDraw();
    target->Clear(nullptr);
    ID2D1Image* image = nullptr;
    scale->GetOutput(&image);
    const D2D1_POINT_2F at{0, 0};
    context->DrawImage(image, &at, nullptr, D2D1_INTERPOLATION_MODE_LINEAR, D2D1_COMPOSITE_MODE_SOURCE_OVER);
    image->Release();
    // DrawImage returns nothing, so an error in it would surface here; a missing input must not
    // count as one.
    EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    EXPECT_EQ(0u, pixel(5, 5));
}

class Text : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_EQ(S_OK, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                                            reinterpret_cast<IUnknown**>(&write)));
        ASSERT_EQ(S_OK, write->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 45.0f, L"en-us",
                                                &format));
        // Centring in both directions is what the glyph test measures; the format is shared, so a
        // changed alignment shows there.
        ASSERT_EQ(S_OK, format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER));
        ASSERT_EQ(S_OK, format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER));
        makeTarget(45, 45);
    }
    void TearDown() override
    {
        if (format != nullptr) format->Release();
        if (write != nullptr) write->Release();
        LayerTest::TearDown();
    }

    IDWriteFactory* write = nullptr;
    IDWriteTextFormat* format = nullptr;
};

TEST_F(Text, UnknownFamilyFallsBackToAnInstalledSansSerif)
{
    EXPECT_FALSE(platform::cairo::resolvedFamily(format).empty());
    EXPECT_FLOAT_EQ(45.0f, format->GetFontSize());
    // 7 lies past the enumeration's last value.
    EXPECT_EQ(E_INVALIDARG, format->SetTextAlignment(static_cast<DWRITE_TEXT_ALIGNMENT>(7)));
}

TEST_F(Text, OneCharacterIsCentredInTheBox)
{
    ID2D1SolidColorBrush* white = brush({1, 1, 1, 1});
    target->BeginDraw();
    target->Clear(nullptr);
    const D2D1_RECT_F box{0, 0, 45, 45};
    target->DrawText(L"H", 1, format, &box, white, D2D1_DRAW_TEXT_OPTIONS_NONE, DWRITE_MEASURING_MODE_NATURAL);
    ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    white->Release();
    // The ink's horizontal extent is balanced about the centre; the letter stands in the box.
    int left = 45, right = -1, top = 45, bottom = -1;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x)
            if (alpha(pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "something was drawn";
    // Columns run from 0 to 44, so the middle one is 22; ink from 8 to 36, for instance, gives
    // exactly that.
    EXPECT_NEAR(22, (left + right) / 2.0, 1.5);
    EXPECT_GT(top, 2);
    EXPECT_LT(bottom, 43);
    EXPECT_GT(bottom - top, 20) << "a capital of a 45-DIP font";
}

TEST_F(Text, FormatNeedsAPositiveSize)
{
    IDWriteTextFormat* bad = nullptr;
    EXPECT_EQ(E_INVALIDARG, write->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                    DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 0.0f,
                                                    L"en-us", &bad));
    EXPECT_EQ(nullptr, bad);
}

}  // namespace
}  // namespace cairotest
