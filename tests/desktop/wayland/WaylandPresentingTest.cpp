// The desktop backend on a Wayland compositor (weston, through desktop-test.sh): the game draws
// straight into the compositor's shared buffers, never into the one it shows, and presenting keeps
// the pace of the compositor or of the display, changed frames and still ones alike.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <cstdint>
#include <cstdlib>

#include "../TestWindow.h"
#include "platform/core/HarnessServices.h"
#include "platform/core/WindowSystem.h"
#include "platform/win32.h"

namespace {

constexpr const char* kClass = "WaylandTestClass";
constexpr const char* kTitle = "Wayland Test Window";
constexpr int kWidth = 320;
constexpr int kHeight = 180;

LRESULT CALLBACK paintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One window for every test, as the game has: SDL 2.26 with libdecor can trip over events of a
// destroyed window when the next one is made.
class OnWayland : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hwnd = desktoptest::makeTestWindow(kClass, kTitle, paintingProc, kWidth, kHeight);
        if (hwnd) ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    void SetUp() override
    {
        ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run through desktop-test.sh wayland_onscreen";
        ASSERT_NE(hwnd, nullptr);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
    }

    // One pass of the frame loop: messages, then a frame of one colour drawn where the backend says.
    HRESULT frame(std::uint32_t argb, std::uint32_t** where = nullptr, bool* intact = nullptr)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        const platform::FrameStart start = platform::windowSystem().beginFrame(hwnd, kWidth, kHeight);
        if (!start.pixels) return E_POINTER;
        for (int y = 0; y < kHeight; ++y)
            std::fill_n(start.pixels + static_cast<std::ptrdiff_t>(y) * (start.strideBytes / 4), kWidth, argb);
        if (where) *where = start.pixels;
        if (intact) *intact = start.intact;
        return platform::windowSystem().present(hwnd, platform::FrameView{start.pixels, kWidth, kHeight, start.strideBytes});
    }

    static inline HWND hwnd = nullptr;
};

TEST_F(OnWayland, FramesAreDrawnIntoBuffersTheCompositorIsNotShowing)
{
    std::uint32_t* previous = nullptr;
    std::set<std::uint32_t*> drawnInto;
    for (int i = 0; i < 12; ++i) {
        std::uint32_t* here = nullptr;
        bool intact = false;
        ASSERT_EQ(frame(0xFF000000u | static_cast<std::uint32_t>(i * 20), &here, &intact), S_OK);
        ASSERT_NE(here, nullptr);
        EXPECT_NE(here, previous) << "frame " << i << " drawn into the buffer shown last";
        // A buffer handed out again holds the frame drawn there: the game may leave it as it is.
        EXPECT_EQ(intact, drawnInto.count(here) == 1) << "frame " << i;
        drawnInto.insert(here);
        previous = here;
    }
}

TEST_F(OnWayland, PresentingNeverRunsAheadOfTheDisplay)
{
    SDL_DisplayMode mode{};
    const int hz = (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) ? mode.refresh_rate : 60;
    constexpr int kFrames = 30;
    for (const bool changing : {true, false}) {
        frame(0xFF202020u);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) ASSERT_EQ(frame(changing ? 0xFF000000u + static_cast<std::uint32_t>(i) : 0xFF202020u), S_OK);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only a lower bound: a busy machine can make the loop slower, never faster.
        EXPECT_GE(seconds, 0.5 * kFrames / hz) << (changing ? "changing frames" : "still frames");
    }
}

}  // namespace
