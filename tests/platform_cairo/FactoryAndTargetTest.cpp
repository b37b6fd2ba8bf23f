// The factory, the window target's sizes in DIPs and pixels, and EndDraw's hand-over to the window.
#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

// Checks how factories and targets are created, how sizes convert between DIPs and pixels, which
// error each refused call returns, and what EndDraw hands to the headless window. The fixture
// tests start from LayerTest's factory and mostly call makeTarget; where the desktop dpi matters,
// the headless settings are configured first. A frame runs from BeginDraw through drawing to
// EndDraw, after which lastFrame and presentCount show what the window got.
TEST(FactoryCreation, ChecksTheInterfaceAskedFor)
{
    // Starts as a non-null value so that the check below proves a failed call clears the pointer.
    void* made = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_IDWriteFactory, nullptr, &made));
    EXPECT_EQ(nullptr, made);
    IUnknown* write = nullptr;
    EXPECT_EQ(E_NOINTERFACE, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_ID2D1Factory, &write));
    EXPECT_EQ(E_POINTER, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr, nullptr));
}

TEST_F(LayerTest, DesktopDpiComesFromTheWindowSystem)
{
    platform::headless::Settings settings;
    settings.dpi = 120;
    ASSERT_TRUE(platform::headless::configure(settings));
    float x = 0, y = 0;
    factory->GetDesktopDpi(&x, &y);
    EXPECT_EQ(120.0f, x);
    EXPECT_EQ(120.0f, y);
}

// One row of the size table: pixels is the target's width, and the test uses half of it as the
// height. For example 1600 pixels at 120 dpi are 1600 x 96 / 120 = 1280 DIPs.
struct DpiCase {
    float desktopDpi;
    UINT32 pixels;
    float dips;
};

class TargetDpi : public LayerTest, public testing::WithParamInterface<DpiCase> {};

// DIPs = pixels x 96 / dpi, and drawing in DIPs lands on pixels scaled by dpi / 96.
TEST_P(TargetDpi, SizeInDipsAndDrawingScale)
{
    platform::headless::Settings settings;
    // Set before makeTarget, because the target's size in DIPs is expected to follow this dpi.
    settings.dpi = GetParam().desktopDpi;
    ASSERT_TRUE(platform::headless::configure(settings));
    makeTarget(GetParam().pixels, GetParam().pixels / 2);
    EXPECT_FLOAT_EQ(GetParam().dips, target->GetSize().width);
    EXPECT_FLOAT_EQ(GetParam().dips / 2, target->GetSize().height);
    EXPECT_EQ(GetParam().pixels, target->GetPixelSize().width);

    ID2D1SolidColorBrush* white = brush({1, 1, 1, 1});
    const float scale = GetParam().desktopDpi / 96.0f;
    target->BeginDraw();
    target->Clear(nullptr);
    const D2D1_RECT_F rect{10, 10, 20, 20};
    target->FillRectangle(&rect, white);
    EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    white->Release();
    // At 120 dpi the scale is 1.25 and the rectangle covers pixels 12.5 to 25. The probes fall on
    // 18 inside, 27 to the right and 10 to the left, clear of the half-covered edge.
    EXPECT_EQ(0xFFFFFFFFu, pixel(static_cast<int>(15 * scale), static_cast<int>(15 * scale)));
    EXPECT_EQ(0u, pixel(static_cast<int>(21 * scale) + 1, static_cast<int>(15 * scale)));
    EXPECT_EQ(0u, pixel(static_cast<int>(9 * scale) - 1, static_cast<int>(15 * scale)));
}

INSTANTIATE_TEST_SUITE_P(Dpis, TargetDpi,
                         testing::Values(DpiCase{96, 1280, 1280}, DpiCase{120, 1600, 1280}, DpiCase{192, 1280, 640}));

TEST_F(LayerTest, EndDrawPresentsTheFrameToTheWindow)
{
    makeTarget(64, 36);
    target->BeginDraw();
    const D2D1_COLOR_F blue{0, 0, 1, 1};
    target->Clear(&blue);
    EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    const auto& frame = platform::headless::lastFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(64, frame->width);
    EXPECT_EQ(36, frame->height);
    // Rows are stored one after another, so this is x = 7, y = 5 in a frame 64 pixels wide.
    EXPECT_EQ(0xFF0000FFu, frame->pixels[5 * 64 + 7]);
}

TEST_F(LayerTest, LostDeviceIsReportedByEndDraw)
{
    makeTarget(16, 9);
    // The loss applies to one present: the second frame on the same target has to succeed.
    platform::headless::loseDeviceOnNextPresent();
    target->BeginDraw();
    EXPECT_EQ(D2DERR_RECREATE_TARGET, target->EndDraw(nullptr, nullptr));
    target->BeginDraw();
    EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
}

TEST_F(LayerTest, EndDrawWithoutBeginDrawIsWrongState)
{
    makeTarget(16, 9);
    EXPECT_EQ(D2DERR_WRONG_STATE, target->EndDraw(nullptr, nullptr));
    // A refused EndDraw must not hand a frame to the window.
    EXPECT_EQ(0, platform::headless::presentCount());
}

TEST_F(LayerTest, ResizeFollowsTheClientArea)
{
    makeTarget(1280, 720);
    const D2D1_SIZE_U smaller{400, 225};
    EXPECT_EQ(S_OK, target->Resize(&smaller));
    EXPECT_FLOAT_EQ(400, target->GetSize().width);
    EXPECT_FLOAT_EQ(225, target->GetSize().height);
    target->BeginDraw();
    const D2D1_COLOR_F red{1, 0, 0, 1};
    target->Clear(&red);
    EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
    // The last pixel of a 400 x 225 surface, so the drawing surface itself has followed the new
    // size; the frame's width shows that the window's copy has too.
    EXPECT_EQ(0xFFFF0000u, pixel(399, 224));
    EXPECT_EQ(400, platform::headless::lastFrame()->width);
}

// A side past the surface limit is a size the device cannot make, as Direct2D reports it: not a lack
// of memory, which ends the game. The target that was there stays as it was.
TEST_F(LayerTest, SizesPastTheSurfaceLimitAreRefusedAsTooLargeNotOutOfMemory)
{
    // Each size breaks the limit on one side, so width and height are tested separately.
    const D2D1_SIZE_U tooWide{16385, 9};
    const D2D1_SIZE_U tooHigh{16, 16385};
    for (const D2D1_SIZE_U size : {tooWide, tooHigh}) {
        ID2D1HwndRenderTarget* made = nullptr;
        const D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES window{fakeWindow(), size, D2D1_PRESENT_OPTIONS_NONE};
        EXPECT_EQ(D2DERR_MAX_TEXTURE_SIZE_EXCEEDED, factory->CreateHwndRenderTarget(&properties, &window, &made));
        EXPECT_EQ(nullptr, made);

        // A valid target for the two refusals below: Resize must fail without touching its 64
        // pixels, and the compatible target is asked for by pixel size, not DIPs.
        makeTarget(64, 36);
        EXPECT_EQ(D2DERR_MAX_TEXTURE_SIZE_EXCEEDED, target->Resize(&size));
        EXPECT_EQ(64u, target->GetPixelSize().width);
        ID2D1BitmapRenderTarget* compatible = nullptr;
        EXPECT_EQ(D2DERR_MAX_TEXTURE_SIZE_EXCEEDED,
                  target->CreateCompatibleRenderTarget(nullptr, &size, nullptr, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                                       &compatible));
        EXPECT_EQ(nullptr, compatible);
        target->Release();
        // Cleared after the release so that neither the next round nor the fixture's clean-up
        // meets a released target.
        target = nullptr;
    }
}

TEST_F(LayerTest, DeviceContextThroughQueryInterfaceOnly)
{
    makeTarget(16, 9);
    ID2D1DeviceContext* context = nullptr;
    EXPECT_EQ(S_OK, target->QueryInterface(IID_ID2D1DeviceContext, reinterpret_cast<void**>(&context)));
    ASSERT_NE(nullptr, context);
    void* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, target->QueryInterface(IID_IDWriteFactory, &other));
    EXPECT_EQ(nullptr, other);

    ID2D1Effect* effect = nullptr;
    // The identifier is a valid GUID that names an interface, not an effect, so creation fails and
    // the pointer stays null for the next call.
    EXPECT_EQ(D2DERR_EFFECT_IS_NOT_REGISTERED, context->CreateEffect(IID_ID2D1Factory, &effect));
    EXPECT_EQ(nullptr, effect);
    EXPECT_EQ(S_OK, context->CreateEffect(CLSID_D2D1Tint, &effect));
    effect->Release();
    context->Release();
}

TEST_F(LayerTest, CompatibleTargetIs45DipsAtTheParentsDpi)
{
    makeTarget(100, 100, 120);
    const D2D1_SIZE_F box{45, 45};
    ID2D1BitmapRenderTarget* glyph = nullptr;
    ASSERT_EQ(S_OK, target->CreateCompatibleRenderTarget(&box, nullptr, nullptr,
                                                         D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, &glyph));
    EXPECT_FLOAT_EQ(45, glyph->GetSize().width);
    EXPECT_EQ(57u, glyph->GetPixelSize().width);  // 45 x 120 / 96 = 56.25, rounded up
    ID2D1Bitmap* bitmap = nullptr;
    EXPECT_EQ(S_OK, glyph->GetBitmap(&bitmap));
    // The bitmap reports its whole pixels converted back, 57 x 96 / 120 = 45.6 DIPs, while the
    // target above still reports the 45 it was asked for.
    EXPECT_NEAR(45.6, bitmap->GetSize().width, 1e-4);
    bitmap->Release();
    glyph->Release();
}

}  // namespace
}  // namespace cairotest
