// The contract between the Win32 core and the backend linked into an executable (headless or
// desktop): everything the core and the graphics layer ask of the backend. What a backend may do to
// the core in return is in platform/core/BackendServices.h. Game code and tools never include this;
// a backend's own tests may, to hand it frames as the graphics layer would (beginFrame, present).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace platform {

// A band of a frame's rows, [first, end).
struct RowSpan {
    int first;
    int end;
};

// Which rows of a finished frame may differ from the frame the same window's target presented
// before it (the last one with pixels, whatever its present answered). Unknown: any row may, and
// the backend finds out for itself or shows the whole frame. Known: only the rows of the spans
// (top to bottom, apart, inside the frame) may; none at all when the frame equals the last one.
// A backend that did not show that last frame in full shows this one whole, whatever it is told.
struct FrameChanges {
    bool known = false;
    const RowSpan* spans = nullptr;  // valid until present returns
    int count = 0;
};

// A finished frame as the window's render target hands it over: premultiplied 32-bit pixels,
// 0xAARRGGBB in native byte order (Cairo's ARGB32), rows strideBytes apart. An empty frame (a pass
// that was not drawn) has no pixels and a size of 0 x 0.
struct FrameView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int strideBytes;
    FrameChanges changes{};
};

// What the backend answers when a window's render target begins a frame (BeginDraw).
struct FrameStart {
    // False: this frame is not drawn. Every drawing call until EndDraw does nothing, and EndDraw
    // presents an empty frame.
    bool draw = true;
    // The memory to draw this frame into, so that presenting it needs no copy: width x height
    // pixels as in FrameView, rows strideBytes apart (a multiple of 4, at least width x 4). The
    // target draws there until it presents the frame and writes it no more after; only the
    // headless backend's tests read the frame there afterwards, until the next beginFrame. Every
    // frame is drawn whole, from a clear, whatever the memory held. Null: the target draws into an
    // image of its own and presents that.
    std::uint32_t* pixels = nullptr;
    int strideBytes = 0;
    // True when the memory holds, untouched, what this window's target drew there the last time it
    // was handed this same memory at this size: the target may then leave the parts of the frame
    // that come out as they are there alone. False when the backend made the memory anew, wrote
    // into it itself, or cannot tell.
    bool intact = false;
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

// Another running copy of the game, as the single-instance rule reaches it: FindWindowA,
// GetWindowPlacement, ShowWindow and SetForegroundWindow for a window that is not this process's.
class OtherCopies {
public:
    // Another copy's window with this class and title, as a handle the core does not own; nullptr
    // when no other copy runs.
    virtual HWND findCopy(const char* className, const char* title) = 0;
    virtual BOOL copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement) = 0;
    virtual BOOL showCopy(HWND hwnd, int command) = 0;
    virtual BOOL bringCopyToFront(HWND hwnd) = 0;

protected:
    ~OtherCopies() = default;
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
    // offered in WM_GETMINMAXINFO.
    virtual RECT desktopWorkArea() = 0;

    // The executable's full path as GetModuleFileNameA reports it, in Windows form ('\' between
    // folders): ERROR_SUCCESS, or the Win32 error the call fails with.
    virtual DWORD executablePath(std::string& path) = 0;

    // Called at the start of every PeekMessageA: the backend turns what the desktop (or the script)
    // produced since the last call into messages, through platform/core/BackendServices.h.
    virtual void pumpEvents() = 0;
    // Called when PeekMessageA takes WM_QUIT off the queue: the thread's message loop is over and
    // its windows will not be drawn again. What the process still does before it ends (the sound
    // engine's end) may take a while, and on Windows the windows go with the process: the desktop
    // takes them off the screen now.
    virtual void messageLoopEnded() = 0;

    // Native side of a core window. The core keeps the Win32 state (rects, user data, class);
    // the backend mirrors it on the desktop, or nowhere.
    virtual FrameExtents createNativeWindow(HWND hwnd, const NativeWindowInfo& info) = 0;
    virtual void moveNativeWindow(HWND hwnd, const RECT& outer) = 0;
    virtual void showNativeWindow(HWND hwnd, int command) = 0;
    virtual void destroyNativeWindow(HWND hwnd) = 0;

    // Called by the window's render target at BeginDraw, for a frame of width x height pixels: the
    // frame's drawing begins now. Its EndDraw presents it; a target released in the middle of a frame
    // abandons it, and the next beginFrame starts afresh.
    virtual FrameStart beginFrame(HWND hwnd, int width, int height) = 0;
    // Presents a finished frame in the window: S_OK, or D2DERR_RECREATE_TARGET (0x8899000C) when
    // the presentation device was lost and the target must be recreated. The pixels are the memory
    // beginFrame handed out, or the target's own image.
    virtual HRESULT present(HWND hwnd, const FrameView& frame) = 0;

    // The single-instance rule's view of other running copies.
    virtual OtherCopies& otherCopies() = 0;
};

// The backend linked into this executable.
WindowSystem& windowSystem();

}  // namespace platform
