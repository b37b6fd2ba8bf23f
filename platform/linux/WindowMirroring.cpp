// The core's changes to a window shown on the desktop: its size and position, showing, hiding and
// minimising, and the window procedure's size rules told to the window manager before it shows.
#include <utility>

#include "platform/core/BackendServices.h"
#include "platform/linux/DesktopWindowSystem.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {

void DesktopWindowSystem::moveNativeWindow(HWND hwnd, const RECT& outer)
{
    NativeWindow* w = find(hwnd);
    if (!w) return;
    const RECT previous = std::exchange(w->coreOuter, outer);
    if (mirroring_ > 0) return;  // the desktop made this change; it is there already
    const int clientWidth = outer.right - outer.left - w->frame.left - w->frame.right;
    const int clientHeight = outer.bottom - outer.top - w->frame.top - w->frame.bottom;
    const PixelSize current = clientPixels(w->window.get());
    if (clientWidth > 0 && clientHeight > 0 && (clientWidth != current.width || clientHeight != current.height)) {
        askClientSize(*w, clientWidth, clientHeight);
        gotClientSize(*w, clientWidth, clientHeight);
    }
    // Only a move the game asked for moves the window: the core's position may be older than
    // where the user has put the window since. Until the window is first shown its position is
    // that of the frame's corner, as at its creation; once shown, that of its client area.
    if (outer.left != previous.left || outer.top != previous.top) {
        if (w->shown) SDL_SetWindowPosition(w->window.get(), outer.left + w->frame.left, outer.top + w->frame.top);
        else SDL_SetWindowPosition(w->window.get(), outer.left, outer.top);
    }
    w->resizes.restingAt(outer);
}

NativeWindow* DesktopWindowSystem::tellSizeRules(NativeWindow& w)
{
    SizeRules rules;
    NativeWindow* still = callThenFind(windows_, w.hwnd, [&] { rules = askSizeRules(w.hwnd, w.frame); });
    if (!still) return nullptr;
    still->rules = rules;
    const float scale = pixelScale(still->window.get());
    SDL_SetWindowMinimumSize(still->window.get(), toWindowUnits(rules.minClientWidth, scale),
                             toWindowUnits(rules.minClientHeight, scale));
    // Window managers that read the aspect in WM_NORMAL_HINTS keep it while the user drags; for the
    // others the finished resize is corrected (finishUserResizes).
    if (video_.desktop() == Desktop::X11)
        setSizeHints(still->window.get(), rules.minClientWidth, rules.minClientHeight, rules.aspectX, rules.aspectY);
    still->rulesTold = true;
    return still;
}

void DesktopWindowSystem::showNativeWindow(HWND hwnd, int command)
{
    NativeWindow* w = find(hwnd);
    if (!w || mirroring_ > 0) return;
    if (!w->rulesTold && command != SW_HIDE) {
        w = tellSizeRules(*w);
        if (!w) return;
    }
    SDL_Window* window = w->window.get();
    if (command != SW_HIDE) w->shown = true;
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
    w->presenter->invalidate();
}

}  // namespace platform::desktop
