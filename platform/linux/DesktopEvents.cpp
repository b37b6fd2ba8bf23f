// SDL's events turned into the window messages the game expects: keys, exposure, focus as
// activation, the desktop's resizes, minimising and restoring, closing, and display changes.
#include "platform/core/BackendServices.h"
#include "platform/linux/DesktopWindowSystem.h"
#include "platform/linux/VirtualKeys.h"

namespace platform::desktop {

void DesktopWindowSystem::handleWindowEvent(NativeWindow& w, const SDL_WindowEvent& event)
{
    const HWND hwnd = w.hwnd;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's pixels are gone (or were never there): the next frame goes whole.
        w.presenter->invalidate();
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (w.maximize.resized()) noteDesktopResize(w);
        break;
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
        if (!isWindowMinimized(hwnd)) mirrored([&] { ShowWindow(hwnd, SW_SHOWMINIMIZED); });
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Some window managers and frames offer maximising whatever the hints say; a frame without
        // a maximise button does not take it, as on Windows. The next frame goes out whole, so that
        // the desktop has one for the maximised state before the restore is asked (present).
        if (!w.maximizable) {
            w.maximize.maximized();
            w.presenter->invalidate();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        w.maximize.restored();
        w.presenter->invalidate();
        if (isWindowMinimized(hwnd)) mirrored([&] { ShowWindow(hwnd, SW_RESTORE); });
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
        forEachWindow(windows_, [&](NativeWindow& w) {
            refreshPeriod(w);
            PostMessageA(w.hwnd, WM_DISPLAYCHANGE, known ? static_cast<WPARAM>(SDL_BITSPERPIXEL(mode.format)) : 32,
                         known ? MAKELPARAM(mode.w, mode.h) : 0);
        });
        break;
    }
    case SDL_QUIT: {
        // SDL installs no signal handlers here (SIGINT and SIGTERM end the game as they end any
        // program), and closing the last window does not quit: SDL sends this only when its
        // Wayland connection fails, which is checked after the events and ends the game. Come what
        // may, every window is asked to close, as the close button asks.
        forEachWindow(windows_, [](NativeWindow& w) { PostMessageA(w.hwnd, WM_CLOSE, 0, 0); });
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        forEachWindow(windows_, [](NativeWindow& w) { w.deviceLost = true; });
        break;
    default: break;
    }
}

}  // namespace platform::desktop
