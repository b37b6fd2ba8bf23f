// The desktop's resizes of a window told to the core as the Windows frame would (WM_SIZE and a
// repaint), and a size that broke the window procedure's rules corrected by its sizing loop. The
// desktop has the last word: the core takes a correction only once the desktop has given it, and
// a desktop that keeps its own size (a tiling window manager's tile) is followed.
#include "platform/core/BackendServices.h"
#include "platform/linux/DesktopWindowSystem.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/SizingEdge.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {

PixelSize DesktopWindowSystem::clientOnDesktop(NativeWindow& w)
{
    // SDL on X11 keeps a size it asked for even when the window manager refused it.
    if (video_.desktop() == Desktop::X11)
        if (const auto real = clientSizeOnX11(w.window.get())) return *real;
    return clientPixels(w.window.get());
}

void DesktopWindowSystem::askClientSize(NativeWindow& w, int clientWidth, int clientHeight)
{
    const float scale = pixelScale(w.window.get());
    w.resizes.asked(clientWidth, clientHeight, monotonicNs());
    SDL_SetWindowSize(w.window.get(), toWindowUnits(clientWidth, scale), toWindowUnits(clientHeight, scale));
}

bool DesktopWindowSystem::gotClientSize(NativeWindow& w, int clientWidth, int clientHeight)
{
    const PixelSize real = clientOnDesktop(w);
    if (real == PixelSize{clientWidth, clientHeight}) return true;
    // Refused (or not yet given): SDL is set back to what the window really has, and the core
    // follows that on the next pass.
    if (real.width > 0 && real.height > 0) askClientSize(w, real.width, real.height);
    w.followDesktop = true;
    return false;
}

void DesktopWindowSystem::followDesktopSizes()
{
    forEachWindow(windows_, [&](NativeWindow& w) {
        if (!w.followDesktop) return;
        w.followDesktop = false;
        const PixelSize real = clientOnDesktop(w);
        RECT client{};
        if (real.width <= 0 || real.height <= 0 || !GetClientRect(w.hwnd, &client) || isWindowMinimized(w.hwnd)) return;
        if (real.width != client.right || real.height != client.bottom)
            mirrored([&] { applyClientSize(w.hwnd, real.width, real.height); });
    });
}

void DesktopWindowSystem::noteDesktopResize(NativeWindow& w)
{
    w.presenter->invalidate();
    RECT client{};
    if (!GetClientRect(w.hwnd, &client) || isWindowMinimized(w.hwnd)) return;
    const PixelSize size = clientPixels(w.window.get());
    if (!w.resizes.reported(size.width, size.height, client.right, client.bottom, monotonicNs())) return;
    if (video_.desktop() == Desktop::Wayland) {
        // A Wayland compositor proposes sizes from the pointer and lets the window choose its own:
        // the rules are kept at once, and the drag follows them as it goes.
        w.resizes.answered();
        keepRulesNow(w, size, client);
        return;
    }
    mirrored([&] { applyClientSize(w.hwnd, size.width, size.height); });
}

void DesktopWindowSystem::keepRulesNow(NativeWindow& w, const PixelSize& size, const RECT& client)
{
    const HWND hwnd = w.hwnd;
    const std::optional<SizeRules> rules = rulesToKeep(w);
    NativeWindow* still = windowOf(windows_, hwnd);
    if (!still) return;
    // The edge dragged, told by what changed since the compositor's last size: the compositor keeps
    // to its own idea of the other side while it drags, so that a side stays a side.
    const PixelSize before = still->proposed.width > 0 ? still->proposed : PixelSize{client.right, client.bottom};
    still->draggedEdge = proposedEdge(before.width, before.height, size.width, size.height, still->draggedEdge);
    still->proposed = size;
    if (!rules || rules->keptBy(size.width, size.height)) {
        mirrored([&] { applyClientSize(hwnd, size.width, size.height); });
        return;
    }
    const WPARAM edge = still->draggedEdge;
    const RECT& at = still->coreOuter;
    const RECT proposed{at.left, at.top, at.left + still->frame.left + size.width + still->frame.right,
                        at.top + still->frame.top + size.height + still->frame.bottom};
    correctOnDesktop(*still, edge, proposed);
}

std::optional<SizeRules> DesktopWindowSystem::rulesToKeep(NativeWindow& w)
{
    // A window the desktop shows full screen keeps the screen's shape, whatever the rules.
    if ((SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_FULLSCREEN) ||
        (video_.desktop() == Desktop::X11 && fullScreenOnX11(w.window.get())))
        return std::nullopt;
    SizeRules rules;
    NativeWindow* still = callThenFind(windows_, w.hwnd, [&] { rules = askSizeRules(w.hwnd, w.frame); });
    if (!still) return std::nullopt;
    return still->rules = rules;
}

void DesktopWindowSystem::correctOnDesktop(NativeWindow& w, WPARAM edge, const RECT& proposed)
{
    const HWND hwnd = w.hwnd;
    std::optional<RECT> shaped;
    NativeWindow* still = callThenFind(windows_, hwnd, [&] { shaped = userSizingResult(hwnd, edge, proposed); });
    if (!shaped || !still) return;
    const int clientWidth = shaped->right - shaped->left - still->frame.left - still->frame.right;
    const int clientHeight = shaped->bottom - shaped->top - still->frame.top - still->frame.bottom;
    if (clientWidth <= 0 || clientHeight <= 0) return;
    // Asked of the desktop first; the core is told only what the desktop then really gives.
    askClientSize(*still, clientWidth, clientHeight);
    if (shaped->left != still->coreOuter.left || shaped->top != still->coreOuter.top)
        SDL_SetWindowPosition(still->window.get(), shaped->left + still->frame.left, shaped->top + still->frame.top);
    if (gotClientSize(*still, clientWidth, clientHeight)) mirrored([&] { applyUserSizing(hwnd, edge, *shaped); });
}

RECT DesktopWindowSystem::outerOf(const NativeWindow& w) const
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(w.window.get(), &x, &y);
    const PixelSize size = clientPixels(w.window.get());
    return RECT{x - w.frame.left, y - w.frame.top, x + size.width + w.frame.right, y + size.height + w.frame.bottom};
}

void DesktopWindowSystem::finishUserResizes()
{
    const std::int64_t now = monotonicNs();
    forEachWindow(windows_, [&](NativeWindow& w) {
        const HWND hwnd = w.hwnd;
        const PixelSize size = clientPixels(w.window.get());
        // Nothing of the reconciler is touched once it has the rules, which may have destroyed w.
        const auto correction =
            w.resizes.settle(outerOf(w), size.width, size.height, now, [&] { return rulesToKeep(w); });
        // The resize as the Windows frame would have run it (tracking limits, then WM_SIZING's
        // correction), once the desktop has taken it.
        if (NativeWindow* still = windowOf(windows_, hwnd); correction && still)
            correctOnDesktop(*still, correction->edge, correction->proposed);
    });
}

}  // namespace platform::desktop
