// Window sizes and the tracking limits: the size a new or moved window keeps within them, and the
// changes that come from the user rather than the game (a new client size given by the desktop, a
// drag of the sizing frame with the tracking limits and WM_SIZING), as Windows runs them.
#include <algorithm>

#include "platform/core/BackendServices.h"
#include "platform/core/WindowState.h"

namespace platform {
namespace {

// Gives the window a new outer rectangle after a user's action: WM_MOVE and WM_SIZE as they
// change, and the update region as the class's redraw styles and the uncovered area say.
void applyOuter(HWND hwnd, const RECT& outer)
{
    core::Window* w = core::findWindow(hwnd);
    if (w == nullptr) return;
    const RECT before = w->outer;
    const LONG oldCw = core::clientWidth(*w);
    const LONG oldCh = core::clientHeight(*w);
    w->outer = outer;
    windowSystem().moveNativeWindow(hwnd, outer);
    const LONG cw = core::clientWidth(*w);
    const LONG ch = core::clientHeight(*w);
    const bool redrawAll = (cw != oldCw && (w->windowClass.style & CS_HREDRAW) != 0) ||
                           (ch != oldCh && (w->windowClass.style & CS_VREDRAW) != 0);
    if (redrawAll) {
        core::invalidateAll(*w);
    } else {
        if (cw > oldCw) {
            const RECT strip{oldCw, 0, cw, ch};
            InvalidateRect(hwnd, &strip, FALSE);
        }
        if (ch > oldCh) {
            const RECT strip{0, oldCh, cw, ch};
            InvalidateRect(hwnd, &strip, FALSE);
        }
    }
    if (before.left != outer.left || before.top != outer.top)
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(outer.left + w->frame.left, outer.top + w->frame.top));
    if ((cw != oldCw || ch != oldCh) && core::findWindow(hwnd) != nullptr)
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
}

bool movesLeft(WPARAM edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }
bool movesRight(WPARAM edge) { return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT; }
bool movesTop(WPARAM edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool movesBottom(WPARAM edge) { return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT; }

}  // namespace

MINMAXINFO defaultMinMaxInfo(const FrameExtents& frame)
{
    const RECT work = windowSystem().desktopWorkArea();
    const LONG workWidth = work.right - work.left;
    const LONG workHeight = work.bottom - work.top;
    const LONG border = frame.left;  // a maximised window hangs its sizing border off every side
    MINMAXINFO info{};
    info.ptMaxSize = POINT{workWidth + 2 * border, workHeight + 2 * border};
    info.ptMaxPosition = POINT{work.left - border, work.top - border};
    info.ptMinTrackSize = POINT{136, 39};  // Windows' smallest frame with a caption at 96 DPI
    // Windows lets a frame be dragged 20 pixels past the screen; the task bar is 40 pixels tall.
    info.ptMaxTrackSize = POINT{workWidth + 20, workHeight + 40 + 20};
    return info;
}

}  // namespace platform

namespace platform::core {

POINT trackedSize(HWND hwnd, LONG width, LONG height)
{
    const Window* w = findWindow(hwnd);
    if (w == nullptr || ((w->style & WS_THICKFRAME) == 0 && (w->style & (WS_POPUP | WS_CHILD)) != 0))
        return POINT{width, height};
    const bool minimized = w->minimized;
    MINMAXINFO limits = defaultMinMaxInfo(w->frame);
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    width = std::min(width, limits.ptMaxTrackSize.x);
    height = std::min(height, limits.ptMaxTrackSize.y);
    if (!minimized) {
        width = std::max(width, limits.ptMinTrackSize.x);
        height = std::max(height, limits.ptMinTrackSize.y);
    }
    return POINT{width, height};
}

}  // namespace platform::core

namespace platform {

BOOL applyClientSize(HWND hwnd, int clientWidth, int clientHeight)
{
    const core::Window* w = core::findWindow(hwnd);
    if (w == nullptr || clientWidth < 0 || clientHeight < 0) return FALSE;
    const RECT outer{w->outer.left, w->outer.top, w->outer.left + clientWidth + w->frame.left + w->frame.right,
                     w->outer.top + clientHeight + w->frame.top + w->frame.bottom};
    applyOuter(hwnd, outer);
    return TRUE;
}

namespace {

// The sizing loop's part that shapes the rectangle: WM_GETMINMAXINFO and the dragged edges clamped
// to the tracking limits, then WM_SIZING, whose handler may correct it. False once the window is gone.
bool shapeBySizingLoop(HWND hwnd, WPARAM edge, RECT& proposed)
{
    const core::Window* w = core::findWindow(hwnd);
    if (w == nullptr) return false;
    MINMAXINFO limits = defaultMinMaxInfo(w->frame);
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (core::findWindow(hwnd) == nullptr) return false;
    // The dragged edges stop where the tracking limits say; the opposite edges stay put.
    const LONG width = std::clamp<LONG>(proposed.right - proposed.left, limits.ptMinTrackSize.x,
                                        std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    const LONG height = std::clamp<LONG>(proposed.bottom - proposed.top, limits.ptMinTrackSize.y,
                                         std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    if (movesLeft(edge)) proposed.left = proposed.right - width;
    else proposed.right = proposed.left + width;
    if (movesTop(edge)) proposed.top = proposed.bottom - height;
    else proposed.bottom = proposed.top + height;

    SendMessageA(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
    return core::findWindow(hwnd) != nullptr;
}

bool knownEdge(WPARAM edge) { return edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT; }

}  // namespace

BOOL applyUserSizing(HWND hwnd, WPARAM edge, RECT proposed)
{
    if (core::findWindow(hwnd) == nullptr || !knownEdge(edge)) return FALSE;
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!shapeBySizingLoop(hwnd, edge, proposed)) return FALSE;
    applyOuter(hwnd, proposed);
    // The sizing loop paints at once: the frame loop does not run while the user drags.
    UpdateWindow(hwnd);
    if (core::findWindow(hwnd) != nullptr) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
    return TRUE;
}

std::optional<RECT> userSizingResult(HWND hwnd, WPARAM edge, RECT proposed)
{
    if (core::findWindow(hwnd) == nullptr || !knownEdge(edge)) return std::nullopt;
    if (!shapeBySizingLoop(hwnd, edge, proposed)) return std::nullopt;
    return proposed;
}

BOOL applyUserSizingClient(HWND hwnd, WPARAM edge, int clientWidth, int clientHeight)
{
    const core::Window* w = core::findWindow(hwnd);
    if (w == nullptr || clientWidth < 0 || clientHeight < 0) return FALSE;
    RECT outer = w->outer;
    const LONG width = clientWidth + w->frame.left + w->frame.right;
    const LONG height = clientHeight + w->frame.top + w->frame.bottom;
    // Only the dragged edges move; a side edge leaves the height as it is, and so on.
    if (movesLeft(edge)) outer.left = outer.right - width;
    if (movesRight(edge)) outer.right = outer.left + width;
    if (movesTop(edge)) outer.top = outer.bottom - height;
    if (movesBottom(edge)) outer.bottom = outer.top + height;
    return applyUserSizing(hwnd, edge, outer);
}

}  // namespace platform
