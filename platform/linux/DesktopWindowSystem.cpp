// The desktop backend on SDL2: windows, events turned into Windows messages, presentation and the
// running copy's side of the single-instance rule.
#include "platform/linux/DesktopWindowSystem.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numeric>
#include <utility>

#include "platform/core/BackendServices.h"
#include "platform/core/StartReport.h"
#include "platform/d2d.h"
#include "platform/linux/SizingEdge.h"
#include "platform/linux/VirtualKeys.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {
namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;
// A resize by the desktop counts as finished once its size has stayed put this long.
constexpr std::int64_t kResizeSettleNs = 150 * kNsPerMs;
// Sizes the backend itself asked for, remembered for a while so that their late echoes are not
// taken for the user's resizes.
constexpr std::size_t kRememberedRequests = 8;
constexpr std::int64_t kRequestEchoNs = 1000 * kNsPerMs;
// The work area when SDL cannot tell: a 1920 x 1080 screen less a 40-pixel task bar.
constexpr RECT kFallbackWorkArea{0, 0, 1920, 1040};

struct RequestedSize {
    int width;
    int height;
    std::int64_t atNs;
};

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

// A second copy's handle for the running copy's window; never a window of this process.
HWND foreignHandle()
{
    static char tag;
    return reinterpret_cast<HWND>(&tag);
}

struct CursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};

// Called once at exit, ahead of the static objects made before the first window (the sound
// engine's among them): closes SDL, and with it the audio thread, while all of them still exist.
void shutDownAtExit();
DesktopWindowSystem* liveSystem = nullptr;

}  // namespace

struct DesktopWindowSystem::NativeWindow final : InstanceRequestHandler {
    HWND hwnd = nullptr;
    std::unique_ptr<SDL_Window, SdlDeleter> window;
    std::optional<FramePresenter> presenter;  // made with the window, gone before it
    bool deviceLost = false;

    FrameExtents frame{0, 0, 0, 0};
    RECT coreOuter{};   // the outer rectangle the core last gave
    RECT stableOuter{};  // the outer rectangle on the desktop before the current resize began
    bool resizing = false;
    std::int64_t lastResizeNs = 0;
    std::deque<RequestedSize> requested;  // client sizes lately asked of the desktop, oldest first
    bool rulesTold = false;
    int minClientWidth = 1;
    int minClientHeight = 1;
    int aspectX = 0;  // the shape the window procedure keeps, 0 when it keeps none
    int aspectY = 0;
    bool active = false;
    bool maximizable = false;  // WS_MAXIMIZEBOX: the game's frame has none

    PresentPacer pacer{PresentPacer::periodForRate(0)};
    InstanceListener listener;

    int placement() override
    {
        return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    }
    void restore() override { SDL_RestoreWindow(window.get()); }
    void foreground(std::string_view) override
    {
        // X11 raises without the activation token; xdg-activation on Wayland takes it.
        SDL_RaiseWindow(window.get());
        activateWindow(window.get());
    }
};

namespace {
void shutDownAtExit()
{
    if (liveSystem) liveSystem->shutDown();
}
}  // namespace

DesktopWindowSystem::DesktopWindowSystem()
{
    // Signals keep their usual meaning. Set before anything (the sound engine) starts SDL; the
    // window system is asked for the clock before that.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

DesktopWindowSystem::~DesktopWindowSystem() { shutDown(); }

void DesktopWindowSystem::shutDown()
{
    windows_.clear();
    if (videoStarted_) SDL_Quit();
    videoStarted_ = false;
    if (liveSystem == this) liveSystem = nullptr;
}

std::int64_t DesktopWindowSystem::performanceCounter() { return monotonicNs(); }

std::int64_t DesktopWindowSystem::performanceFrequency() { return kNsPerSecond; }

std::int64_t DesktopWindowSystem::calendarSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

float DesktopWindowSystem::desktopDpi()
{
    if (!dpi_) dpi_ = desktopDpiFromX11();
    return *dpi_;
}

RECT DesktopWindowSystem::desktopWorkArea()
{
    SDL_Rect usable{};
    const int display = windows_.empty() ? 0 : std::max(0, SDL_GetWindowDisplayIndex(windows_.begin()->second->window.get()));
    if (!startVideo() || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return kFallbackWorkArea;
    return RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
}

DWORD DesktopWindowSystem::executablePath(std::string& path) { return processExecutablePath(path); }

bool DesktopWindowSystem::startVideo()
{
    if (videoStarted_) return true;
    if (videoFailed_) return false;
    // A windowed game keeps the desktop's compositor running.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Frames drawn at another size than the window's are scaled smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The window surface is the X window's own pixels, not a hidden OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game's window ends the game through WM_CLOSE; SDL_QUIT then means a signal only.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportStartFailure(std::string("vantorel: no desktop to open a window on: ") + SDL_GetError());
        videoFailed_ = true;
        return false;
    }
    SDL_StopTextInput();  // keys only; no input method composing text
    videoStarted_ = true;
    liveSystem = this;
    std::atexit(shutDownAtExit);
    return true;
}

DesktopWindowSystem::NativeWindow* DesktopWindowSystem::find(HWND hwnd)
{
    const auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

DesktopWindowSystem::NativeWindow* DesktopWindowSystem::findById(Uint32 windowId)
{
    for (auto& [hwnd, w] : windows_)
        if (SDL_GetWindowID(w->window.get()) == windowId) return w.get();
    // Keyboard events of a window SDL no longer names go to the game's one window.
    return windows_.empty() ? nullptr : windows_.begin()->second.get();
}

FrameExtents DesktopWindowSystem::createNativeWindow(HWND hwnd, const NativeWindowInfo& info)
{
    if (!startVideo()) {
        endMessageLoop();  // nothing can be shown: the game's loop ends at once (status 1, the cause told)
        return FrameExtents{0, 0, 0, 0};
    }
    auto w = std::make_unique<NativeWindow>();
    w->hwnd = hwnd;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (info.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    // Created at the outer size; shrunk to the client size once the frame is known.
    const int width = std::max(1, info.outerWidth);
    const int height = std::max(1, info.outerHeight);
    w->window.reset(SDL_CreateWindow(info.title ? info.title : "", info.x, info.y, width, height, flags));
    if (!w->window) {
        reportStartFailure(std::string("vantorel: the window could not be opened: ") + SDL_GetError());
        endMessageLoop();
        return FrameExtents{0, 0, 0, 0};
    }
    // The presenter comes first: an OpenGL renderer may make the X window anew, which would lose
    // the properties set below.
    w->presenter.emplace(w->window.get());
    static const std::unique_ptr<SDL_Cursor, CursorDeleter> arrow(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    if (arrow) SDL_SetCursor(arrow.get());
    if (info.className) setWindowClass(w->window.get(), info.className);
    if (!(info.style & WS_MAXIMIZEBOX)) removeMaximize(w->window.get());

    w->frame = frameExtentsOf(w->window.get());
    const int clientWidth = std::max(1, width - w->frame.left - w->frame.right);
    const int clientHeight = std::max(1, height - w->frame.top - w->frame.bottom);
    // Before the window is mapped its position is that of the frame's corner, as the core has it.
    SDL_SetWindowSize(w->window.get(), clientWidth, clientHeight);
    w->maximizable = (info.style & WS_MAXIMIZEBOX) != 0;
    w->coreOuter = RECT{info.x, info.y, info.x + info.outerWidth, info.y + info.outerHeight};
    w->stableOuter = w->coreOuter;
    refreshPeriod(*w);
    if (info.className && info.title) w->listener.listen(instanceSocketPath(info.className, info.title));
    const FrameExtents frame = w->frame;
    windows_[hwnd] = std::move(w);
    return frame;
}

void DesktopWindowSystem::moveNativeWindow(HWND hwnd, const RECT& outer)
{
    NativeWindow* w = find(hwnd);
    if (!w) return;
    const RECT previous = std::exchange(w->coreOuter, outer);
    if (mirroring_ > 0) return;  // the desktop made this change; it is there already
    const int clientWidth = outer.right - outer.left - w->frame.left - w->frame.right;
    const int clientHeight = outer.bottom - outer.top - w->frame.top - w->frame.bottom;
    int currentWidth = 0, currentHeight = 0;
    SDL_GetWindowSize(w->window.get(), &currentWidth, &currentHeight);
    if (clientWidth > 0 && clientHeight > 0 && (clientWidth != currentWidth || clientHeight != currentHeight)) {
        w->requested.push_back(RequestedSize{clientWidth, clientHeight, monotonicNs()});
        if (w->requested.size() > kRememberedRequests) w->requested.pop_front();
        SDL_SetWindowSize(w->window.get(), clientWidth, clientHeight);
    }
    // Only a move the game asked for moves the window: the core's position may be older than
    // where the user has put the window since.
    if (outer.left != previous.left || outer.top != previous.top)
        SDL_SetWindowPosition(w->window.get(), outer.left + w->frame.left, outer.top + w->frame.top);
    if (!w->resizing) w->stableOuter = outer;
}

void DesktopWindowSystem::tellSizeRules(NativeWindow& w)
{
    if (!probeSizeRules(w)) return;
    SDL_SetWindowMinimumSize(w.window.get(), w.minClientWidth, w.minClientHeight);
    // Window managers that read the aspect in WM_NORMAL_HINTS keep it while the user drags; for the
    // others the finished resize is corrected (finishUserResizes).
    setSizeHints(w.window.get(), w.minClientWidth, w.minClientHeight, w.aspectX, w.aspectY);
    w.rulesTold = true;
}

bool DesktopWindowSystem::probeSizeRules(NativeWindow& w)
{
    const HWND hwnd = w.hwnd;  // w is gone if the procedure destroys its window meanwhile
    const int frameWidth = w.frame.left + w.frame.right;
    const int frameHeight = w.frame.top + w.frame.bottom;
    // The smallest frame the window procedure allows ...
    MINMAXINFO limits = defaultMinMaxInfo(w.frame);
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (!find(hwnd)) return false;
    w.minClientWidth = std::max(1, static_cast<int>(limits.ptMinTrackSize.x) - frameWidth);
    w.minClientHeight = std::max(1, static_cast<int>(limits.ptMinTrackSize.y) - frameHeight);
    // ... and the shape it keeps, found by proposing a wide, flat drag of the right edge.
    constexpr int kProbeWidth = 1600;
    constexpr int kProbeHeight = 100;
    RECT probe{0, 0, kProbeWidth + frameWidth, kProbeHeight + frameHeight};
    SendMessageA(hwnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&probe));
    if (!find(hwnd)) return false;
    const int keptWidth = probe.right - probe.left - frameWidth;
    const int keptHeight = probe.bottom - probe.top - frameHeight;
    w.aspectX = w.aspectY = 0;
    if (keptWidth > 0 && keptHeight > 0 && (keptWidth != kProbeWidth || keptHeight != kProbeHeight)) {
        const int divisor = std::gcd(keptWidth, keptHeight);
        w.aspectX = keptWidth / divisor;
        w.aspectY = keptHeight / divisor;
    }
    return true;
}

void DesktopWindowSystem::showNativeWindow(HWND hwnd, int command)
{
    NativeWindow* w = find(hwnd);
    if (!w || mirroring_ > 0) return;
    if (!w->rulesTold && command != SW_HIDE) {
        tellSizeRules(*w);
        if (!(w = find(hwnd))) return;
    }
    SDL_Window* window = w->window.get();
    switch (command) {
    case SW_HIDE: SDL_HideWindow(window); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(window);
        SDL_MinimizeWindow(window);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(window);
        SDL_RestoreWindow(window);
        break;
    default: SDL_ShowWindow(window); break;
    }
}

void DesktopWindowSystem::destroyNativeWindow(HWND hwnd) { windows_.erase(hwnd); }

void DesktopWindowSystem::refreshPeriod(NativeWindow& w)
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w.window.get());
    const int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
    w.pacer.setPeriod(PresentPacer::periodForRate(hz));
}

void DesktopWindowSystem::sleepUntil(std::int64_t wakeNs)
{
    timespec until{static_cast<time_t>(wakeNs / kNsPerSecond), static_cast<long>(wakeNs % kNsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

HRESULT DesktopWindowSystem::present(HWND hwnd, const FrameView& frame)
{
    NativeWindow* w = find(hwnd);
    if (!w) return E_INVALIDARG;
    HRESULT result = S_OK;
    if (w->deviceLost) {
        // The frame is dropped; the game makes a new target and draws the next one on a new device.
        w->deviceLost = false;
        w->presenter->reset();
        result = D2DERR_RECREATE_TARGET;
    } else {
        result = w->presenter->show(frame);
    }
    // Nothing shown (minimised, empty, refused) or shown without waiting: keep the display's pace.
    sleepUntil(w->pacer.wakeTime(monotonicNs()));
    return result;
}

void DesktopWindowSystem::noteDesktopResize(NativeWindow& w, int clientWidth, int clientHeight)
{
    // An echo of a size this backend asked for lately: the core has it already.
    const std::int64_t now = monotonicNs();
    while (!w.requested.empty() && now - w.requested.front().atNs > kRequestEchoNs) w.requested.pop_front();
    const auto echo = std::find_if(w.requested.begin(), w.requested.end(), [&](const RequestedSize& r) {
        return r.width == clientWidth && r.height == clientHeight;
    });
    if (echo != w.requested.end()) {
        w.requested.erase(w.requested.begin(), echo + 1);
        return;
    }
    RECT client{};
    if (!GetClientRect(w.hwnd, &client) || isWindowMinimized(w.hwnd)) return;
    if (client.right == clientWidth && client.bottom == clientHeight) return;
    w.resizing = true;  // stableOuter keeps where the window was before this resize began
    w.lastResizeNs = now;
    ++mirroring_;
    applyClientSize(w.hwnd, clientWidth, clientHeight);
    --mirroring_;
}

RECT DesktopWindowSystem::outerOf(const NativeWindow& w) const
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w.window.get(), &x, &y);
    SDL_GetWindowSize(w.window.get(), &width, &height);
    return RECT{x - w.frame.left, y - w.frame.top, x + width + w.frame.right, y + height + w.frame.bottom};
}

void DesktopWindowSystem::finishUserResizes()
{
    const std::int64_t now = monotonicNs();
    std::vector<HWND> settled;
    for (auto& [hwnd, w] : windows_) {
        if (!w->resizing) {
            w->stableOuter = outerOf(*w);
            continue;
        }
        if (now - w->lastResizeNs >= kResizeSettleNs) settled.push_back(hwnd);
    }
    for (const HWND hwnd : settled) {
        NativeWindow* w = find(hwnd);
        if (!w) continue;
        w->resizing = false;
        const RECT after = outerOf(*w);
        const RECT before = w->stableOuter;
        w->stableOuter = after;
        // The window procedure's rules as they stand now (its frame sizes may have been measured
        // since the window was shown).
        if (!probeSizeRules(*w) || !(w = find(hwnd))) continue;
        int width = 0, height = 0;
        SDL_GetWindowSize(w->window.get(), &width, &height);
        // Where the window manager kept the shape and the minimum itself (within a pixel of
        // rounding), the resize stands as it is.
        const bool bigEnough = width >= w->minClientWidth && height >= w->minClientHeight;
        const bool shaped = w->aspectX == 0 ||
                            std::abs(width * w->aspectY - height * w->aspectX) < std::max(w->aspectX, w->aspectY);
        if (bigEnough && shaped) continue;
        const WPARAM edge = sizingEdge(before, after);
        if (edge == 0) continue;
        // The resize as the Windows frame would have run it: tracking limits, then WM_SIZING's
        // correction, applied to the window (through moveNativeWindow).
        applyUserSizing(hwnd, edge, after);
    }
}

void DesktopWindowSystem::handleWindowEvent(NativeWindow& w, const SDL_WindowEvent& event)
{
    const HWND hwnd = w.hwnd;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: InvalidateRect(hwnd, nullptr, FALSE); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: noteDesktopResize(w, event.data1, event.data2); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        const bool active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (active != w.active) {
            w.active = active;
            PostMessageA(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
        }
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!isWindowMinimized(hwnd)) {
            ++mirroring_;
            ShowWindow(hwnd, SW_SHOWMINIMIZED);
            --mirroring_;
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Some window managers offer maximising whatever the hints say; a frame without a
        // maximise button does not take it, as on Windows.
        if (!w.maximizable) SDL_RestoreWindow(w.window.get());
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (isWindowMinimized(hwnd)) {
            ++mirroring_;
            ShowWindow(hwnd, SW_RESTORE);
            --mirroring_;
        }
        break;
    case SDL_WINDOWEVENT_CLOSE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
        refreshPeriod(w);
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(w.window.get());
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
            PostMessageA(hwnd, WM_DISPLAYCHANGE, static_cast<WPARAM>(SDL_BITSPERPIXEL(mode.format)),
                         MAKELPARAM(mode.w, mode.h));
        break;
    }
    default: break;
    }
}

void DesktopWindowSystem::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        NativeWindow* w = findById(event.key.windowID);
        if (!w) break;
        if (const auto message = keyMessageFor(event.key))
            PostMessageA(w->hwnd, message->message, message->wParam, message->lParam);
        break;
    }
    case SDL_WINDOWEVENT:
        if (NativeWindow* w = findById(event.window.windowID)) handleWindowEvent(*w, event.window);
        break;
    case SDL_DISPLAYEVENT: {
        // A screen came, went or turned: every window hears of it, as WM_DISPLAYCHANGE goes to all.
        SDL_DisplayMode mode{};
        const bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0;
        std::vector<HWND> all;
        for (auto& [hwnd, w] : windows_) {
            refreshPeriod(*w);
            all.push_back(hwnd);
        }
        for (const HWND hwnd : all)
            PostMessageA(hwnd, WM_DISPLAYCHANGE, known ? static_cast<WPARAM>(SDL_BITSPERPIXEL(mode.format)) : 32,
                         known ? MAKELPARAM(mode.w, mode.h) : 0);
        break;
    }
    case SDL_QUIT: {
        // SIGINT or SIGTERM where SDL was started with its signal handlers: every window is asked
        // to close, as the user's close button asks.
        std::vector<HWND> all;
        for (auto& [hwnd, w] : windows_) all.push_back(hwnd);
        for (const HWND hwnd : all) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        for (auto& [hwnd, w] : windows_) w->deviceLost = true;
        break;
    default: break;
    }
}

void DesktopWindowSystem::pumpEvents()
{
    if (!videoStarted_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    finishUserResizes();
    std::vector<NativeWindow*> serving;
    for (auto& [hwnd, w] : windows_) serving.push_back(w.get());
    for (NativeWindow* w : serving) w->listener.serve(*w);
}

HWND DesktopWindowSystem::findCopy(const char* className, const char* title)
{
    // The running copy is known by its class and title together.
    if (!className || !title) return nullptr;
    return foreign_.connect(instanceSocketPath(className, title)) ? foreignHandle() : nullptr;
}

BOOL DesktopWindowSystem::copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    if (hwnd != foreignHandle() || !placement) return FALSE;
    const int showCmd = foreign_.send(InstanceRequest::Placement);
    if (showCmd == 0) return FALSE;
    placement->flags = 0;
    placement->showCmd = static_cast<UINT>(showCmd);
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = RECT{0, 0, 0, 0};  // not told across processes
    return TRUE;
}

BOOL DesktopWindowSystem::showCopy(HWND hwnd, int command)
{
    if (hwnd != foreignHandle()) return FALSE;
    // Restoring is all a second copy asks; other commands are not passed on.
    if (command != SW_RESTORE && command != SW_SHOWNORMAL) return FALSE;
    return foreign_.send(InstanceRequest::Restore) != 0 ? TRUE : FALSE;
}

BOOL DesktopWindowSystem::bringCopyToFront(HWND hwnd)
{
    if (hwnd != foreignHandle()) return FALSE;
    return foreign_.send(InstanceRequest::Foreground, currentActivationToken()) != 0 ? TRUE : FALSE;
}

}  // namespace platform::desktop
