// Window classes and windows: registration, creation with its messages, rectangles, user data,
// showing, the update region, lookup by class and title, and destruction.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/BackendServices.h"
#include "platform/core/StartReport.h"
#include "platform/core/WindowState.h"

namespace platform::core {
namespace {

// Handles go up by 4 and are not reused: the first window gets 0x10010, the second 0x10014. The
// window table is sorted by handle, so walking it visits windows in the order they were created.
std::uintptr_t nextHandle = 0x10010;  // handles look like Windows' small even numbers
// Being below 0x10000, an atom can be told from a real string pointer by its value alone; classKey
// relies on this.
ATOM nextAtom = 0xC000;               // class atoms live in the string-atom range

// The lower-case name of a class given by name or as an atom (a value below 0x10000).
std::optional<std::string> classKey(LPCSTR name)
{
    // No name gives no key. FindWindowA tests for a null class name before it calls here, because
    // there null means any class.
    if (name == nullptr) return std::nullopt;
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value < 0x10000) {
        // The table is keyed by name, so an atom is found by walking it. Both spellings of a class
        // thus end in the same key, and callers need one lookup.
        for (const auto& [key, cls] : classTable())
            if (cls.atom == value) return key;
        return std::nullopt;
    }
    return lowerName(name);
}

// Where CW_USEDEFAULT places a new window, and the size it gives when the size is defaulted too.
constexpr int kDefaultX = 26;
// CreateWindowExA with defaults throughout gives the outer rectangle {26, 26, 1050, 794}, as 26 +
// 1024 = 1050 and 26 + 768 = 794.
constexpr int kDefaultY = 26;
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

}  // namespace

// Owns each window. The map holds pointers, so a Window stays at its address while others come and
// go; a pointer from findWindow is good until that window's own entry is erased.
std::map<std::uintptr_t, std::unique_ptr<Window>>& windowTable()
{
    static std::map<std::uintptr_t, std::unique_ptr<Window>> table;
    return table;
}

// Keyed by the lower-case name, while the record keeps the name as it was registered.
std::map<std::string, WindowClass>& classTable()
{
    static std::map<std::string, WindowClass> table;
    return table;
}

// Returns null for a handle that is not in the table, the null handle included. Since a window
// procedure may destroy its own window, callers look the handle up again after each message they
// send before they touch the window.
Window* findWindow(HWND hwnd)
{
    auto& table = windowTable();
    const auto it = table.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == table.end() ? nullptr : it->second.get();
}

std::string lowerName(const char* name)
{
    std::string s = name ? name : "";
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 0x7F can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Derived from the outer rectangle on each call, so there is no stored client size to keep in
// step. An outer width of 1024 with a frame of 8 on each side gives 1008; a window narrower than
// its frame gives 0, not a negative width.
LONG clientWidth(const Window& w)
{
    if (w.minimized) return 0;
    return std::max<LONG>(0, w.outer.right - w.outer.left - w.frame.left - w.frame.right);
}

LONG clientHeight(const Window& w)
{
    // A minimised window keeps its outer rectangle, so the size must be forced to 0 here rather
    // than computed.
    if (w.minimized) return 0;
    return std::max<LONG>(0, w.outer.bottom - w.outer.top - w.frame.top - w.frame.bottom);
}

// Replaces any earlier box instead of growing it. The box is taken from the present client size,
// so callers change the outer rectangle or the minimised flag first.
void invalidateAll(Window& w) { w.invalid = RECT{0, 0, clientWidth(w), clientHeight(w)}; }

}  // namespace platform::core

using namespace platform::core;
using platform::NativeWindowInfo;
using platform::windowSystem;

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The order of these tests counts: the name's first character is read only after null and
    // atom-sized values are ruled out, since those cannot be dereferenced.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || reinterpret_cast<std::uintptr_t>(windowClass->lpszClassName) < 0x10000 ||
        windowClass->lpszClassName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string key = lowerName(windowClass->lpszClassName);
    // Names differing only in case are the same class, so registering "Game" and then "GAME" fails
    // on the second.
    if (classTable().contains(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    const ATOM atom = nextAtom++;
    classTable().emplace(key, WindowClass{atom, windowClass->lpszClassName, windowClass->style,
                                          windowClass->lpfnWndProc, windowClass->hInstance, windowClass->hCursor});
    return atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const auto key = classKey(className);
    const auto cls = key ? classTable().find(*key) : classTable().end();
    if (cls == classTable().end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool defaultPosition = x == CW_USEDEFAULT;
    if (defaultPosition) {
        x = kDefaultX;
        y = kDefaultY;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto window = std::make_unique<Window>();
    const HWND hwnd = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    window->handle = hwnd;
    window->windowClass = cls->second;
    window->title = windowName ? windowName : "";
    window->style = style & ~WS_VISIBLE;  // visibility comes with showing, below
    window->exStyle = exStyle;
    window->outer = RECT{x, y, x + width, y + height};
    window->queue = currentQueue();
    const NativeWindowInfo info{window->windowClass.name.c_str(), window->title.c_str(), style, x, y, width, height};
    window->frame = windowSystem().createNativeWindow(hwnd, info);
    windowTable().emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(window));

    // Windows asks for the tracking limits first and keeps the new window within them, so that a
    // window never opens larger than the desktop allows. A position left to the system is one that
    // keeps the window inside the work area where it can.
    const POINT size = trackedSize(hwnd, width, height);
    Window* made = findWindow(hwnd);
    if (made == nullptr) return nullptr;  // destroyed by its own procedure
    if (defaultPosition) {
        const RECT work = windowSystem().desktopWorkArea();
        x = std::max<LONG>(work.left, std::min<LONG>(x, work.right - size.x));
        y = std::max<LONG>(work.top, std::min<LONG>(y, work.bottom - size.y));
    }
    const RECT kept{x, y, x + size.x, y + size.y};
    if (kept.left != made->outer.left || kept.top != made->outer.top || kept.right != made->outer.right ||
        kept.bottom != made->outer.bottom) {
        made->outer = kept;
        windowSystem().moveNativeWindow(hwnd, kept);
    }
    width = size.x;
    height = size.y;

    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                         className, exStyle};
    const LPARAM createArg = reinterpret_cast<LPARAM>(&create);
    if (SendMessageA(hwnd, WM_NCCREATE, 0, createArg) == 0 || findWindow(hwnd) == nullptr) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessageA(hwnd, WM_CREATE, 0, createArg) == -1 || findWindow(hwnd) == nullptr) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // After creation the window learns its size and position, as on Windows.
    Window* w = findWindow(hwnd);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth(*w), clientHeight(*w)));
    if ((w = findWindow(hwnd)) == nullptr) return nullptr;
    const LONG cx = w->outer.left + w->frame.left;
    const LONG cy = w->outer.top + w->frame.top;
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(cx, cy));
    if ((w = findWindow(hwnd)) == nullptr) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// The window stays in the table until both destroy messages have been handled, so its procedure
// can still be reached and can still read its user data. Ending the message loop is left to the
// procedure, through PostQuitMessage.
BOOL DestroyWindow(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (w->destroying) return TRUE;  // a procedure destroying its window again while it goes
    // Set before any message goes out. From here a nested destroy returns at once, PostMessageA
    // refuses the window, and searches, paints and liveWindows pass it over; the pointer w thus
    // outlives a nested destroy.
    w->destroying = true;
    w->visible = false;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    windowSystem().destroyNativeWindow(hwnd);
    {
        // Messages posted to a destroyed window are never delivered.
        std::lock_guard guard(w->queue->lock);
        // The lock is needed because other threads may post to this queue. The block closes before
        // the table entry is erased, so the mutex is released while the window still holds its
        // share of the queue.
        auto& posted = w->queue->posted;
        posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                     posted.end());
    }
    windowTable().erase(reinterpret_cast<std::uintptr_t>(hwnd));
    return TRUE;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    if (index != GWLP_USERDATA) {
        SetLastError(ERROR_INVALID_PARAMETER);  // only the user data is kept by this layer
        return 0;
    }
    // Returns the old value, so a caller can put it back later.
    const LONG_PTR previous = w->userData;
    w->userData = value;
    SetLastError(ERROR_SUCCESS);  // so that a previous value of 0 can be told from a failure
    return previous;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    if (index != GWLP_USERDATA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Success leaves the last error untouched. A caller that must tell a stored 0 from a failure
    // has to clear the error before calling.
    return w->userData;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr || rect == nullptr) {
        // A bad handle is reported ahead of a null rectangle when both are wrong.
        SetLastError(w == nullptr ? kErrorInvalidWindowHandle : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, clientWidth(*w), clientHeight(*w)};
    return TRUE;
}

// Screen coordinates with the frame included. Minimising does not change the stored rectangle, so
// this still gives the restored position then.
BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? kErrorInvalidWindowHandle : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = w->outer;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    // As on Windows, the new size is kept within the window's tracking limits.
    const POINT size = trackedSize(hwnd, std::max(width, 0), std::max(height, 0));
    if ((w = findWindow(hwnd)) == nullptr) return FALSE;
    const RECT before = w->outer;
    const LONG oldCw = clientWidth(*w);
    const LONG oldCh = clientHeight(*w);
    w->outer = RECT{x, y, x + size.x, y + size.y};
    windowSystem().moveNativeWindow(hwnd, w->outer);
    const LONG cw = clientWidth(*w);
    const LONG ch = clientHeight(*w);
    // As on Windows, a move without repainting leaves the update region alone whatever the class says.
    if (repaint) invalidateAll(*w);
    if (before.left != w->outer.left || before.top != w->outer.top) {
        const LONG cx = w->outer.left + w->frame.left;
        const LONG cy = w->outer.top + w->frame.top;
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(cx, cy));
    }
    if ((cw != oldCw || ch != oldCh) && findWindow(hwnd) != nullptr)
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) return windowSystem().otherCopies().showCopy(hwnd, command);
    const bool wasVisible = w->visible;
    const bool wasMinimized = w->minimized;
    switch (command) {
    case SW_HIDE:
        w->visible = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->visible = true;
        w->minimized = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:  // the game's frame has no maximise: shown as it is
        w->visible = true;
        w->minimized = false;
        break;
    default:  // SW_SHOW and the other showing commands keep the minimised state
        w->visible = true;
        break;
    }
    windowSystem().showNativeWindow(hwnd, command);
    // Showing a window for the first time asks its procedure for its size rules, which may destroy it.
    w = findWindow(hwnd);
    if (w == nullptr) return wasVisible ? TRUE : FALSE;
    if (w->visible && (!wasVisible || wasMinimized != w->minimized)) invalidateAll(*w);
    if (wasMinimized != w->minimized) {
        const LONG cw = clientWidth(*w);
        const LONG ch = clientHeight(*w);
        SendMessageA(hwnd, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(cw, ch));
    }
    return wasVisible ? TRUE : FALSE;
}

// Calls the procedure directly, without the queue. The update region is not cleared here: the
// procedure has to validate it, or PeekMessageA will produce another WM_PAINT.
BOOL UpdateWindow(HWND hwnd)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (w->visible && w->invalid) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (rect == nullptr) {
        w->invalid.reset();
    } else if (w->invalid) {
        // The region is kept as one box: it clears when the box is covered, else it stays whole.
        const RECT& box = *w->invalid;
        // With a box of {0, 0, 100, 100}, validating {0, 0, 100, 50} changes nothing; validating
        // {0, 0, 120, 100} clears it.
        if (rect->left <= box.left && rect->top <= box.top && rect->right >= box.right && rect->bottom >= box.bottom)
            w->invalid.reset();
    }
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL /*erase: the game draws every pixel itself*/)
{
    Window* w = findWindow(hwnd);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (rect == nullptr) {
        invalidateAll(*w);
        return TRUE;
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;  // an empty box adds nothing
    if (!w->invalid) {
        w->invalid = *rect;
    } else {
        RECT& box = *w->invalid;
        // Grows to the smallest box around both: {0, 0, 10, 10} and {50, 50, 60, 60} become {0, 0,
        // 60, 60}, gap included. Too much may be repainted, but no requested area is lost.
        box = RECT{std::min(box.left, rect->left), std::min(box.top, rect->top), std::max(box.right, rect->right),
                   std::max(box.bottom, rect->bottom)};
    }
    return TRUE;
}

namespace {

// Another process's window: a running copy, which a second start raises and leaves running. Finding
// it is as far as that start needs to come.
HWND findRunningCopy(LPCSTR className, LPCSTR windowName)
{
    const HWND found = windowSystem().otherCopies().findCopy(className, windowName);
    if (found) platform::noteStartCompleted();
    return found;
}

}  // namespace

// This process's windows are tried first, oldest first, then other running copies. A null class or
// title matches anything, and both are compared without regard to case.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    const std::optional<std::string> key = className ? classKey(className) : std::nullopt;
    // A class that is not registered here can still belong to another process, so the search goes
    // on there.
    if (className != nullptr && !key) return findRunningCopy(className, windowName);
    const std::string title = windowName ? lowerName(windowName) : "";
    for (const auto& [id, w] : windowTable()) {
        if (w->destroying) continue;
        if (key && lowerName(w->windowClass.name.c_str()) != *key) continue;
        if (windowName && lowerName(w->title.c_str()) != title) continue;
        return w->handle;
    }
    return findRunningCopy(className, windowName);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    if (placement == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Window* w = findWindow(hwnd);
    if (w == nullptr) return windowSystem().otherCopies().copyPlacement(hwnd, placement);
    placement->flags = 0;
    // Hidden wins over minimised, so a minimised window that was then hidden reports SW_HIDE.
    placement->showCmd = !w->visible ? SW_HIDE : w->minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->outer;
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    // A handle that is not ours may have come from FindWindowA's search for running copies, so it
    // is handed to the same service.
    if (findWindow(hwnd) == nullptr) return windowSystem().otherCopies().bringCopyToFront(hwnd);
    return TRUE;  // the process's own window is in front already as far as the game can tell
}

namespace platform {

// A snapshot in creation order. Callers can destroy windows while walking it, which walking the
// table itself would not allow.
std::vector<HWND> liveWindows()
{
    std::vector<HWND> result;
    for (const auto& [id, w] : core::windowTable())
        if (!w->destroying) result.push_back(w->handle);
    return result;
}

// The oldest window not being destroyed. Once that one starts to go, the next oldest takes its
// place, and with none left the result is null.
HWND mainWindow()
{
    const auto all = liveWindows();
    return all.empty() ? nullptr : all.front();
}

// An unknown window gives zero extents, which a caller can add to a client size without a separate
// test.
FrameExtents frameExtentsOf(HWND hwnd)
{
    const core::Window* w = core::findWindow(hwnd);
    return w ? w->frame : FrameExtents{0, 0, 0, 0};
}

bool isWindowVisible(HWND hwnd)
{
    const core::Window* w = core::findWindow(hwnd);
    return w && w->visible;
}

bool isWindowMinimized(HWND hwnd)
{
    const core::Window* w = core::findWindow(hwnd);
    return w && w->minimized;
}

// Drops windows and classes without sending destroy messages or calling the native side, and
// clears the calling thread's queue. Pointers from findWindow are invalid afterwards. The handle
// and atom counters run on, so old handles do not match new windows.
void resetCore()
{
    core::windowTable().clear();
    core::classTable().clear();
    const auto& queue = core::currentQueue();
    std::lock_guard guard(queue->lock);
    queue->posted.clear();
    queue->quitRequested = false;
    queue->quitCode = 0;
    queue->firstQuitCode.reset();
    queue->endRequested = false;
}

}  // namespace platform
