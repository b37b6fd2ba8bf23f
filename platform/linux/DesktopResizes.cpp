// The desktop's resizes of a window told to the core as the Windows frame would (WM_SIZE and a
// repaint), and a finished one that broke the window procedure's rules corrected by its sizing loop.
#include "platform/core/BackendServices.h"
#include "platform/linux/DesktopWindowSystem.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {

void DesktopWindowSystem::noteDesktopResize(NativeWindow& w, int clientWidth, int clientHeight)
{
    w.presenter->invalidate();
    RECT client{};
    if (!GetClientRect(w.hwnd, &client) || isWindowMinimized(w.hwnd)) return;
    if (!w.resizes.reported(clientWidth, clientHeight, client.right, client.bottom, monotonicNs())) return;
    mirrored([&] { applyClientSize(w.hwnd, clientWidth, clientHeight); });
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
    forEachWindow(windows_, [&](NativeWindow& w) {
        const HWND hwnd = w.hwnd;
        int width = 0, height = 0;
        SDL_GetWindowSize(w.window.get(), &width, &height);
        // Nothing of the reconciler is touched once it has the rules, which may have destroyed w.
        const auto correction = w.resizes.settle(outerOf(w), width, height, now, [&]() -> std::optional<SizeRules> {
            // A window the desktop shows full screen keeps the screen's shape, whatever the rules.
            if ((SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_FULLSCREEN) ||
                (video_.desktop() == Desktop::X11 && fullScreenOnX11(w.window.get())))
                return std::nullopt;
            SizeRules rules;
            NativeWindow* still = callThenFind(windows_, hwnd, [&] { rules = askSizeRules(hwnd, w.frame); });
            if (!still) return std::nullopt;
            return still->rules = rules;
        });
        // The resize as the Windows frame would have run it: tracking limits, then WM_SIZING's
        // correction, applied to the window (through moveNativeWindow).
        if (correction) applyUserSizing(hwnd, correction->edge, correction->proposed);
    });
}

}  // namespace platform::desktop
