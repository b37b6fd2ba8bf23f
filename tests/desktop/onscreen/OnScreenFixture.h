// The on-screen tests' window: a core window of a recording procedure, its X window found by title,
// and the message loop's part of a frame.
// gtest before Xlib, whose macros (None, Bool, Status) would clash with gtest's names.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../XWindowByName.h"
#include "platform/core/HarnessServices.h"
#include "platform/core/WindowSystem.h"
#include "platform/d2d.h"
#include "platform/win32.h"

namespace onscreen {


// Lets a test compare what the core window system was told with what the X server really shows.
// Messages reach recordingProc through pump and direct sends and are kept in the shared list seen,
// which saw and sawWith search. The other shared variables switch on special answers of the
// procedure, and SetUp resets them all before each test's window is created. Pixels and sizes are
// read back over an X connection that belongs to the fixture.
constexpr const char* kClass = "OnScreenTestClass";
constexpr const char* kTitle = "On Screen Test Window";

// The parameters are kept as raw numbers. Where lParam was a pointer, as in WM_SIZING, it must not
// be followed after the message has returned.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
inline std::vector<Seen> seen;
inline bool keepSixteenByNine = false;
inline std::vector<WPARAM> sizingEdges;
inline HWND destroyAtSizeRules = nullptr;  // destroyed by the next WM_GETMINMAXINFO, of any window

inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back({message, wParam, lParam});
    if (message == WM_PAINT) {
        // Marks the window as painted; under the Win32 rules it would otherwise be due for
        // WM_PAINT again and pump's inner loop might not run dry.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    if (message == WM_SIZING && keepSixteenByNine) {
        // No frame in these tests: the client is the whole rectangle.
        auto* r = reinterpret_cast<RECT*>(lParam);
        sizingEdges.push_back(wParam);
        // Width decides and the top edge stays: 800 wide gives 450 high, and 650 gives 365,
        // rounded down.
        r->bottom = r->top + (r->right - r->left) * 9 / 16;
    }
    // The variable is emptied before DestroyWindow runs, so a size query sent during the
    // destruction cannot destroy the same window twice.
    if (message == WM_GETMINMAXINFO && destroyAtSizeRules) DestroyWindow(std::exchange(destroyAtSizeRules, nullptr));
    if (message == WM_GETMINMAXINFO && keepSixteenByNine) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The smallest size keeps the ratio too: 400 * 9 / 16 = 225.
        info->ptMinTrackSize = POINT{400, 225};
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline bool saw(UINT message)
{
    for (const Seen& s : seen)
        if (s.message == message) return true;
    return false;
}

inline bool sawWith(UINT message, WPARAM wParam)
{
    for (const Seen& s : seen)
        if (s.message == message && s.wParam == wParam) return true;
    return false;
}

using Display_ = std::unique_ptr<Display, int (*)(Display*)>;

using desktoptest::findByName;

class OnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through desktop-test.sh onscreen";
        // The class is registered for the whole process, while SetUp runs for each test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = recordingProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = kClass;
            RegisterClassExA(&wc);
            registered = true;
        }
        // Cleared before the window is created, so that the messages of its creation are recorded
        // for the test.
        seen.clear();
        sizingEdges.clear();
        keepSixteenByNine = false;
        destroyAtSizeRules = nullptr;
        hwnd = CreateWindowExA(0, kClass, kTitle, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 40, 40,
                               640, 360, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        // Ten passes of 20 ms give the window time to appear on the server before it is searched
        // for by title.
        pump(10);
        xwindow = findByName(x.get(), DefaultRootWindow(x.get()), kTitle);
        ASSERT_NE(xwindow, 0u);
    }

    void TearDown() override
    {
        // Takes down the windows a test made itself as well; one left over with the same title
        // could be found by the next SetUp.
        for (HWND w : platform::liveWindows()) DestroyWindow(w);
        pump(2);
    }

    // Runs the message loop's part of a few frames: everything queued is dispatched.
    void pump(int passes, const std::function<bool()>& done = {})
    {
        for (int i = 0; i < passes; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // A quit message is dropped, so destroying a window does not cut the loop short.
                if (msg.message == WM_QUIT) continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (done && done()) return;
            usleep(20000);
        }
    }

    std::vector<std::uint32_t> solid(int width, int height, std::uint32_t argb)
    {
        return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb);
    }

    HRESULT present(const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        // Rows are packed, four bytes per pixel, as solid makes them; pixels must hold width *
        // height values.
        return platform::windowSystem().present(hwnd, platform::FrameView{pixels.data(), width, height, width * 4});
    }

    unsigned long pixelAt(int px, int py)
    {
        XSync(x.get(), False);
        XImage* image = XGetImage(x.get(), xwindow, px, py, 1, 1, AllPlanes, ZPixmap);
        // No colour can equal this value, since real ones are masked to 24 bits: 0xFF336699 reads
        // as 0x336699.
        if (!image) return ~0ul;
        const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }

    std::pair<int, int> xSize()
    {
        XSync(x.get(), False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(x.get(), xwindow, &attributes);
        return {attributes.width, attributes.height};
    }

    Display_ x{XOpenDisplay(nullptr), XCloseDisplay};
    HWND hwnd = nullptr;
    Window xwindow = 0;
};

}  // namespace onscreen
