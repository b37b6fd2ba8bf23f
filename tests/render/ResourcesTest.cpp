// The Renderer's device resources: one full set per creation, released in full, colours reset.
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using Resources = RenderFixture;

// Checks the life of the device resources through two things: the Renderer's own members and the
// count of live objects. The fixture has already created one full set when a test body starts, so
// the tests create again, discard or draw from that state. Counts are compared with the fixture's
// baseline or with a value taken inside the test, which exposes a leaked set even when the members
// look right. The last test does without the fixture, because it needs a Renderer that owns almost
// nothing.
TEST_F(Resources, CreationMakesTheWholeSet)
{
    EXPECT_EQ(43u, renderer->glyphs.size());
    for (ID2D1Bitmap* glyph : renderer->glyphs) EXPECT_NE(nullptr, glyph);
    ASSERT_EQ(4u, renderer->brushes.size());
    for (ID2D1SolidColorBrush* brush : renderer->brushes) EXPECT_NE(nullptr, brush);
    EXPECT_NE(nullptr, renderer->deviceContext);
    EXPECT_NE(nullptr, renderer->tintEffect);
    EXPECT_NE(nullptr, renderer->scaleEffect);
    for (ID2D1PathGeometry* geometry : {renderer->baseGeometry, renderer->missileGeometry,
                                        renderer->cityBackGeometry, renderer->cityFrontGeometry})
        EXPECT_NE(nullptr, geometry);
    EXPECT_FLOAT_EQ(45, renderer->glyphs[0]->GetSize().width);
}

TEST_F(Resources, GlyphImagesHoldWhiteCharactersOnTransparent)
{
    // Images are indexed by character code minus 48, so '8' (56) is image 8, and the 43 images run
    // from '0' (48) to 'Z' (90).
    ID2D1Bitmap* eight = renderer->glyphs['8' - 48];
    int white = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x) {
            const std::uint32_t p = platform::cairo::pixelAt(eight, x, y);
            const std::uint32_t a = p >> 24;
            // Premultiplied white of alpha a is stored as a in each channel, so the equality also
            // holds on the half-transparent edges of the character.
            EXPECT_EQ(a, red(p)) << "white, premultiplied";
            EXPECT_EQ(a, blue(p));
            if (a == 255) ++white;
        }
    EXPECT_GT(white, 40);
    EXPECT_EQ(0u, platform::cairo::pixelAt(eight, 0, 0));
}

TEST_F(Resources, CreatingTwiceLeavesOneSet)
{
    // A second creation that did not release the first set would raise this count, and one that
    // only appended would leave 86 glyphs and 8 brushes.
    const long afterFirst = platform::cairo::liveObjectCount();
    ASSERT_EQ(S_OK, renderer->createDeviceResources(renderer->renderTarget, renderer->textFormat, renderer->factory));
    EXPECT_EQ(afterFirst, platform::cairo::liveObjectCount());
    EXPECT_EQ(43u, renderer->glyphs.size());
    EXPECT_EQ(4u, renderer->brushes.size());
}

TEST_F(Resources, RebuildBringsBrushesBackToTheirColours)
{
    const D2D1_COLOR_F grey{0.5f, 0.5f, 0.5f, 1};
    // Each brush gets a colour that none of them starts with, so a brush that was kept instead of
    // rebuilt shows up below.
    for (ID2D1SolidColorBrush* brush : renderer->brushes) brush->SetColor(&grey);
    renderer->textRows = 24;
    ASSERT_EQ(S_OK, renderer->createDeviceResources(renderer->renderTarget, renderer->textFormat, renderer->factory));
    const D2D1_COLOR_F expected[4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const D2D1_COLOR_F c = renderer->brushes[i]->GetColor();
        EXPECT_EQ(expected[i].r, c.r) << i;
        EXPECT_EQ(expected[i].g, c.g) << i;
        EXPECT_EQ(expected[i].b, c.b) << i;
        EXPECT_EQ(expected[i].a, c.a) << i;
    }
    EXPECT_EQ(24, renderer->textRows) << "settings are not device resources";
}

TEST_F(Resources, DiscardReleasesEverythingAndKeepsStorage)
{
    const long withResources = platform::cairo::liveObjectCount();
    // Emptying the vector must not give its memory back: the capacity after the discard has to
    // equal this one.
    const std::size_t capacity = renderer->glyphs.capacity();
    renderer->discardDeviceResources();
    EXPECT_TRUE(renderer->glyphs.empty());
    EXPECT_TRUE(renderer->brushes.empty());
    EXPECT_EQ(capacity, renderer->glyphs.capacity());
    EXPECT_EQ(nullptr, renderer->deviceContext);
    EXPECT_EQ(nullptr, renderer->cityFrontGeometry);
    // What stays: the two factories, the text format and the target.
    EXPECT_EQ(baseline + 4, platform::cairo::liveObjectCount());
    EXPECT_LT(platform::cairo::liveObjectCount(), withResources);
}

TEST_F(Resources, DrawingWithoutResourcesIsSkippedAndStillClears)
{
    // This frame paints the whole target yellow, so black pixels after the next frame prove that
    // its clear still worked without resources.
    frame([&] { renderer->fillRect(0, 0, 1, 1); });
    renderer->discardDeviceResources();
    frame([&] {
        renderer->drawString(L"PRESS ENTER", 0.1f, 0.1f, true);
        renderer->drawNumber(42, 0, 0, 7);
        renderer->fillRect(0, 0, 1, 1);
        renderer->fillShape(nullptr, 0.5f, 0.5f, 2);
        renderer->drawTrail(0, 0, 1, 1);
        renderer->fillCircle(0.5f, 0.5f, 0.1f, 1);
    });
    EXPECT_EQ(0xFF000000u, pixel(640, 360)) << "cleared to black, nothing drawn";
    EXPECT_EQ(0xFF000000u, pixel(10, 10));
}

TEST(RendererLifetime, DestroyingWithNothingCreatedReleasesOnlyWhatExists)
{
    const long before = platform::cairo::liveObjectCount();
    {
        // The inner block ends the Renderer's life before the second count; its destructor has one
        // factory to release and no other object.
        Renderer renderer;
        ASSERT_EQ(S_OK, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                          reinterpret_cast<void**>(&renderer.factory)));
    }
    EXPECT_EQ(before, platform::cairo::liveObjectCount());
}

}  // namespace
}  // namespace rendertest
