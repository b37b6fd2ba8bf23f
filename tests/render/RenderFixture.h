// A Renderer on a window target of its own (headless), and ways to look at cells of a frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/cairo/inspect/Inspect.h"
#include "platform/headless/control.h"
#include "render/Renderer.h"

namespace rendertest {

// Gives each test its own Renderer, built in SetUp in the order its parts depend on one another:
// factories, text format, window target, then device resources. A test draws through frame and
// afterwards reads the target back through pixel, ink or cell. TearDown destroys the Renderer and
// checks that the count of live graphics objects is back at the baseline.
class RenderFixture : public testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::reset();
        // Taken before the Renderer creates anything, so the later comparison shows only what the
        // test itself left alive.
        baseline = platform::cairo::liveObjectCount();
        renderer = std::make_unique<Renderer>();
        ASSERT_EQ(S_OK, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                          reinterpret_cast<void**>(&renderer->factory)));
        ASSERT_EQ(S_OK, DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                                            reinterpret_cast<IUnknown**>(&renderer->writeFactory)));
        ASSERT_EQ(S_OK, renderer->writeFactory->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                                 DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                                                 45.0f, L"en-us", &renderer->textFormat));
        renderer->textFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
        renderer->textFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
        makeTarget(1280, 720);
        // Comes last because it is handed the target, text format and factory made above.
        ASSERT_EQ(S_OK, renderer->createDeviceResources(renderer->renderTarget, renderer->textFormat,
                                                        renderer->factory));
    }
    void TearDown() override
    {
        // Must precede the count, or the objects the Renderer still holds would show up as leaks.
        renderer.reset();
        EXPECT_EQ(baseline, platform::cairo::liveObjectCount()) << "the Renderer released all it held";
        platform::headless::reset();
    }

    void makeTarget(UINT32 width, UINT32 height)
    {
        D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES window{reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7A7A)),
                                                        {width, height}, D2D1_PRESENT_OPTIONS_NONE};
        ASSERT_EQ(S_OK, renderer->factory->CreateHwndRenderTarget(&properties, &window, &renderer->renderTarget));
    }

    // One frame: cleared, then whatever `draw` does.
    void frame(const std::function<void()>& draw)
    {
        renderer->renderTarget->BeginDraw();
        renderer->clear();
        draw();
        // EndDraw reports errors from the drawing calls since BeginDraw, so this one check covers
        // all of draw.
        ASSERT_EQ(S_OK, renderer->renderTarget->EndDraw(nullptr, nullptr));
    }

    std::uint32_t pixel(int x, int y) { return platform::cairo::pixelAt(renderer->renderTarget, x, y); }
    // Pixels are laid out 0xAARRGGBB: 0xFF204060 gives red 32, green 64 and blue 96.
    static std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFF; }
    static std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFF; }
    static std::uint32_t blue(std::uint32_t p) { return p & 0xFF; }

    // Pixels of the square [x0, x0 + side) x [y0, y0 + side) that are not the black background.
    int ink(int x0, int y0, int side)
    {
        int count = 0;
        // The mask drops alpha, so opaque black (0xFF000000) counts as background while 0xFF000001
        // counts as ink.
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x)
                if ((pixel(x, y) & 0x00FFFFFFu) != 0) ++count;
        return count;
    }
    // The pixels of a square, to compare one cell with another.
    std::vector<std::uint32_t> cell(int x0, int y0, int side)
    {
        // Stored row by row: with side 10, the pixel at (x0 + 3, y0 + 2) lands at index 23, so
        // equal vectors mean identical cells wherever they lie.
        std::vector<std::uint32_t> out;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) out.push_back(pixel(x, y));
        return out;
    }

    long baseline = 0;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace rendertest
