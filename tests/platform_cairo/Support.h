// Shared set-up for the graphics layer's tests: a factory, a window target of a chosen size and
// DPI, and small pixel readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/cairo/inspect/Inspect.h"
#include "platform/d2d.h"
#include "platform/headless/control.h"

namespace cairotest {

inline HWND fakeWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150)); }

inline std::uint32_t alpha(std::uint32_t p) { return p >> 24; }
inline std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t blue(std::uint32_t p) { return p & 0xFF; }

// A new geometry of one closed, filled figure through the points; null where it could not be made.
inline ID2D1PathGeometry* closedFigure(ID2D1Factory* factory, const D2D1_POINT_2F* points, UINT32 count,
                                       D2D1_FILL_MODE mode = D2D1_FILL_MODE_WINDING)
{
    ID2D1PathGeometry* geometry = nullptr;
    EXPECT_EQ(S_OK, factory->CreatePathGeometry(&geometry));
    if (geometry == nullptr) return nullptr;
    ID2D1GeometrySink* sink = nullptr;
    EXPECT_EQ(S_OK, geometry->Open(&sink));
    if (sink == nullptr) return geometry;
    sink->SetFillMode(mode);
    sink->BeginFigure(points[0], D2D1_FIGURE_BEGIN_FILLED);
    sink->AddLines(points + 1, count - 1);
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
    EXPECT_EQ(S_OK, sink->Close());
    sink->Release();
    return geometry;
}

class LayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::reset();
        baseline = platform::cairo::liveObjectCount();
        ASSERT_EQ(S_OK, D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                          reinterpret_cast<void**>(&factory)));
    }
    void TearDown() override
    {
        if (target != nullptr) target->Release();
        if (factory != nullptr) factory->Release();
        EXPECT_EQ(baseline, platform::cairo::liveObjectCount()) << "every object of the test was released";
        platform::headless::reset();
    }

    // A window target of this pixel size; DPI 0 x 0 asks for the desktop's.
    void makeTarget(UINT32 width, UINT32 height, float dpi = 0)
    {
        D2D1_RENDER_TARGET_PROPERTIES properties{};
        properties.dpiX = dpi;
        properties.dpiY = dpi;
        const D2D1_HWND_RENDER_TARGET_PROPERTIES window{fakeWindow(), {width, height}, D2D1_PRESENT_OPTIONS_NONE};
        ASSERT_EQ(S_OK, factory->CreateHwndRenderTarget(&properties, &window, &target));
    }

    ID2D1SolidColorBrush* brush(D2D1_COLOR_F colour)
    {
        ID2D1SolidColorBrush* made = nullptr;
        EXPECT_EQ(S_OK, target->CreateSolidColorBrush(&colour, nullptr, &made));
        return made;
    }

    std::uint32_t pixel(int x, int y) { return platform::cairo::pixelAt(target, x, y); }

    long baseline = 0;
    ID2D1Factory* factory = nullptr;
    ID2D1HwndRenderTarget* target = nullptr;
};

}  // namespace cairotest
