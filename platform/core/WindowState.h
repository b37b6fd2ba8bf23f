// The Win32 state that the core keeps for every window class, window and thread queue; shared by
// the core's own files only (backends use platform/core/BackendServices.h, test harnesses
// platform/core/HarnessServices.h).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/WindowSystem.h"
#include "platform/win32.h"

namespace platform::core {

// Error codes of the window manager that the game never names itself.
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorModNotFound = 126;

// A thread's message queue: posted messages in order, and the quit request, which is a flag
// rather than a queued message, as on Windows.
struct MessageQueue {
    std::mutex lock;  // only posting may come from another thread
    std::deque<MSG> posted;
    bool quitRequested = false;
    int quitCode = 0;
    std::optional<int> firstQuitCode;  // the first code ever requested on this thread
    bool endRequested = false;         // the backend ends the loop, ahead of every message
};

// The calling thread's queue, made on first use.
const std::shared_ptr<MessageQueue>& currentQueue();

struct WindowClass {
    ATOM atom;
    std::string name;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HCURSOR cursor;
};

struct Window {
    HWND handle;
    WindowClass windowClass;  // a copy: the class may be unregistered while the window lives
    std::string title;
    DWORD style;
    DWORD exStyle;
    RECT outer;  // screen coordinates of the whole window, frame included
    FrameExtents frame;
    LONG_PTR userData = 0;
    bool visible = false;
    bool minimized = false;
    bool destroying = false;
    std::optional<RECT> invalid;  // bounding box of the update region, client coordinates
    std::shared_ptr<MessageQueue> queue;
};

// Every live window of the process, by handle; nullptr for an unknown or destroyed handle.
Window* findWindow(HWND hwnd);
// The live windows in the order they were made.
std::map<std::uintptr_t, std::unique_ptr<Window>>& windowTable();
std::map<std::string, WindowClass>& classTable();  // keyed by the lower-case name

// The client size, which is zero while the window is minimised.
LONG clientWidth(const Window& w);
LONG clientHeight(const Window& w);
void invalidateAll(Window& w);

// The outer size Windows gives a window that is made or moved at width x height: for a window with
// a sizing frame, or one that is neither a popup nor a child, the size kept within the tracking
// limits its procedure answers (WM_GETMINMAXINFO); the minimum is not kept while it is minimised.
// The procedure may destroy the window meanwhile: callers check.
POINT trackedSize(HWND hwnd, LONG width, LONG height);

// Case-insensitive comparison of class names and titles, as the window manager compares them.
std::string lowerName(const char* name);

}  // namespace platform::core
