// The desktop backend's clock, its view of the desktop, the event pump and the presentation of
// frames at the display's pace.
#include "platform/linux/DesktopWindowSystem.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/core/BackendServices.h"
#include "platform/d2d.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {
namespace {

// Called once at exit, ahead of the static objects made before the first window (the sound
// engine's among them): ends SDL, and with it the audio thread, while all of them still exist.
DesktopWindowSystem* liveSystem = nullptr;
void endDesktopAtExit()
{
    if (liveSystem) liveSystem->endAtExit();
}

void sleepUntil(std::int64_t wakeNs)
{
    const timespec until{static_cast<time_t>(wakeNs / kNsPerSecond), static_cast<long>(wakeNs % kNsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

void DesktopWindowSystem::endAtExit()
{
    // On Wayland SDL 2.26 unloads OpenGL (and libdecor's plugin) as it destroys the last window and
    // ends, and the memory they keep then shows as leaked from modules no longer there, which no
    // leak suppression can name: the windows and the connection are left to the system there, and
    // only the sound ends.
    if (video_.desktop() != Desktop::Wayland) windows_.clear();
    video_.end();
    liveSystem = nullptr;
}

bool DesktopWindowSystem::startVideo()
{
    if (video_.started()) return true;
    if (!video_.start()) return false;
    // Registered now, after the sound engine has started, so that it runs before that engine's
    // objects are destroyed.
    if (!liveSystem) std::atexit(endDesktopAtExit);
    liveSystem = this;
    return true;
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
    if (!dpi_) {
        // On Wayland the output's scale is the desktop's DPI: the game draws at the output's own
        // pixels, two for each of the compositor's units on a screen scaled by 2.
        dpi_ = 96.0f;
        if (startVideo()) {
            if (video_.desktop() == Desktop::X11) dpi_ = desktopDpiFromX11();
            else if (video_.desktop() == Desktop::Wayland) dpi_ = 96.0f * displayScale(0);
        }
    }
    return *dpi_;
}

RECT DesktopWindowSystem::desktopWorkArea()
{
    // When SDL cannot tell: a 1920 x 1080 screen less a 40-pixel task bar.
    constexpr RECT kFallbackWorkArea{0, 0, 1920, 1040};
    SDL_Rect usable{};
    const int display = windows_.empty() ? 0 : std::max(0, SDL_GetWindowDisplayIndex(windows_.begin()->second->window.get()));
    if (!startVideo() || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return kFallbackWorkArea;
    // In the game's pixels: on a scaled Wayland output, that many for each of the compositor's units.
    const float scale = video_.desktop() == Desktop::Wayland ? displayScale(display) : 1.0f;
    const auto pixels = [scale](int units) { return static_cast<LONG>(static_cast<float>(units) * scale); };
    return RECT{pixels(usable.x), pixels(usable.y), pixels(usable.x + usable.w), pixels(usable.y + usable.h)};
}

DWORD DesktopWindowSystem::executablePath(std::string& path) { return processExecutablePath(path); }

NativeWindow* DesktopWindowSystem::find(HWND hwnd) { return windowOf(windows_, hwnd); }

NativeWindow* DesktopWindowSystem::findById(Uint32 windowId)
{
    for (auto& [hwnd, w] : windows_)
        if (SDL_GetWindowID(w->window.get()) == windowId) return w.get();
    // Keyboard events of a window SDL no longer names go to the game's one window.
    return windows_.empty() ? nullptr : windows_.begin()->second.get();
}

void DesktopWindowSystem::refreshPeriod(NativeWindow& w)
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w.window.get());
    const int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
    w.pacer.setPeriod(PresentPacer::periodForRate(hz));
    if (w.presenter) w.presenter->setRefreshPeriod(w.pacer.period());
}

void DesktopWindowSystem::pumpEvents()
{
    if (!video_.started()) return;
    // Each look for an event pumps SDL's event loop anew, and on Wayland that never returns once the
    // connection has broken with events still queued: the connection is checked before every look.
    SDL_Event event;
    for (video_.checkConnection(); SDL_PollEvent(&event); video_.checkConnection()) handleEvent(event);
    followDesktopSizes();
    finishUserResizes();
    forEachWindow(windows_, [](NativeWindow& w) { w.listener.serve(*w.raiser); });
}

void DesktopWindowSystem::messageLoopEnded()
{
    // The process is about to end, and the window goes now, as it would with the process on
    // Windows, however long the sound engine's end then takes.
    for (auto& [hwnd, w] : windows_)
        SDL_HideWindow(w->window.get());
}

FrameStart DesktopWindowSystem::beginFrame(HWND hwnd, int width, int height)
{
    // Every frame is drawn: into what the display reads from where the presenter offers it (so
    // that presenting copies nothing), else into the render target's own image.
    FrameStart start;
    if (NativeWindow* w = find(hwnd); w && !w->deviceLost)
        start.pixels = w->presenter->frameMemory(width, height, start.strideBytes, start.intact);
    return start;
}

HRESULT DesktopWindowSystem::present(HWND hwnd, const FrameView& frame)
{
    NativeWindow* w = find(hwnd);
    if (!w) return E_INVALIDARG;
    HRESULT result = S_OK;
    if (w->deviceLost) {
        // The frame is dropped; the game makes a new target and draws the next one on a new device.
        w->deviceLost = false;
        w->presenter = choosePresenter(w->window.get(), video_.wayland());
        w->presenter->setRefreshPeriod(w->pacer.period());
        result = D2DERR_RECREATE_TARGET;
    } else {
        result = w->presenter->show(frame);
        if (frame.pixels && w->maximize.frameShown()) SDL_RestoreWindow(w->window.get());
    }
    // Nothing shown (minimised, unchanged, refused) or shown without waiting: keep the display's pace.
    sleepUntil(w->pacer.wakeTime(monotonicNs()));
    return result;
}

}  // namespace platform::desktop
