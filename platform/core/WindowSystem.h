// What the Win32 core asks of the backend linked into an executable (headless or desktop), and
// what a backend may call back into the core. Game code never includes this.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace platform {

// A finished frame as the window's render target hands it over: premultiplied 32-bit pixels,
// 0xAARRGGBB in native byte order (Cairo's ARGB32), rows strideBytes apart.
struct FrameView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int strideBytes;
};

// Non-client border sizes that the desktop adds around a client area, in pixels.
struct FrameExtents {
    int left;
    int top;
    int right;
    int bottom;
};

// What CreateWindowExA tells the backend about a new top-level window.
struct NativeWindowInfo {
    const char* className;
    const char* title;
    DWORD style;
    int x, y;                   // outer position (CW_USEDEFAULT already resolved by the core)
    int outerWidth, outerHeight;
};

// The backend chosen at link time. Exactly one backend library defines platform::windowSystem().
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Clock and calendar.
    virtual std::int64_t performanceCounter() = 0;
    virtual std::int64_t performanceFrequency() = 0;
    virtual std::int64_t calendarSeconds() = 0;

    // The desktop's DPI (96 when nothing says otherwise).
    virtual float desktopDpi() = 0;

    // The part of the desktop a maximised window fills, in pixels; it bounds the tracking sizes
    // offered in WM_GETMINMAXINFO. A 1920 x 1080 screen less a 40-pixel task bar unless told.
    virtual RECT desktopWorkArea() { return RECT{0, 0, 1920, 1040}; }

    // Called at the start of every PeekMessageA: the backend turns what the desktop (or the script)
    // produced since the last call into messages, through the core's post/send functions below.
    virtual void pumpEvents() = 0;

    // Native side of a core window. The core keeps the Win32 state (rects, user data, class);
    // the backend mirrors it on the desktop, or nowhere.
    virtual FrameExtents createNativeWindow(HWND hwnd, const NativeWindowInfo& info) = 0;
    virtual void moveNativeWindow(HWND hwnd, const RECT& outer) = 0;
    virtual void showNativeWindow(HWND hwnd, int command) = 0;
    virtual void destroyNativeWindow(HWND hwnd) = 0;

    // Called by the window's render target at BeginDraw: whether this frame is to be drawn at
    // all (a headless run may draw only some passes; a frame not drawn is presented empty), and
    // the moment its drawing begins, for timing. The desktop draws every frame.
    virtual bool beginFrame(HWND /*hwnd*/) { return true; }

    // Presents a finished frame in the window: S_OK, or D2DERR_RECREATE_TARGET (0x8899000C) when
    // the presentation device was lost and the target must be recreated.
    virtual HRESULT present(HWND hwnd, const FrameView& frame) = 0;

    // Another running copy's window with this class and title, as a handle the core does not own
    // (nullptr when there is none), and what can be done to it.
    virtual HWND findForeignWindow(const char* className, const char* title) = 0;
    virtual BOOL foreignPlacement(HWND hwnd, WINDOWPLACEMENT* placement) = 0;
    virtual BOOL foreignShow(HWND hwnd, int command) = 0;
    virtual BOOL foreignSetForeground(HWND hwnd) = 0;
};

// The backend linked into this executable.
WindowSystem& windowSystem();

}  // namespace platform
