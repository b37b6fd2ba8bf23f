// Both sides of the single-instance rule on top of the local socket.
#include "platform/linux/InstanceForwarding.h"

#include <SDL.h>

#include <string>

#include "platform/core/StartReport.h"
#include "platform/linux/WaylandActivation.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {
namespace {

// A second start that could not get the running copy's answer, though a copy holds the channel.
constexpr char kNoAnswerLine[] = "vantorel: the game is already running but does not answer; its window was not brought to the front";

// A second copy's handle for the running copy's window; never a window of this process.
HWND foreignHandle()
{
    static char tag;
    return reinterpret_cast<HWND>(&tag);
}

}  // namespace

int WindowRaiser::placement()
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
}

void WindowRaiser::restore() { SDL_RestoreWindow(window_); }

void WindowRaiser::foreground(std::string_view activationToken)
{
    switch (video_.desktop()) {
    case Desktop::X11:
        SDL_RaiseWindow(window_);
        activateWindow(window_);
        break;
    case Desktop::Wayland:
        // SDL's own raise asks for an activation token with no input event behind it, which
        // compositors refuse as focus stealing. The token the second start brought from its
        // launcher may be granted; without one a token is asked for as SDL would. The compositor
        // decides either way.
        if (WaylandLink* link = video_.wayland()) activateOnWayland(*link, window_, std::string(activationToken));
        break;
    default: SDL_RaiseWindow(window_); break;
    }
}

HWND ForeignCopy::findCopy(const char* className, const char* title)
{
    // The running copy is known by its class and title together.
    if (!className || !title) return nullptr;
    const std::string path = instanceSocketPath(className, title);
    if (path.empty()) return nullptr;
    switch (link_.connect(path)) {
    case CopyReach::Connected: return foreignHandle();
    case CopyReach::NoCopy: return nullptr;
    case CopyReach::NoAnswer: break;
    }
    // A copy runs, and a second window would break the one-copy rule: this start ends here, with its
    // requests to the running copy failing, and says why.
    noAnswer();
    return foreignHandle();
}

BOOL ForeignCopy::copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    // Answered as the running copy took the call.
    if (hwnd != foreignHandle() || !placement || !link_.connected()) return FALSE;
    placement->flags = 0;
    placement->showCmd = static_cast<UINT>(link_.placement());
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = RECT{0, 0, 0, 0};  // not told across processes
    return TRUE;
}

BOOL ForeignCopy::showCopy(HWND hwnd, int command)
{
    if (hwnd != foreignHandle()) return FALSE;
    // Restoring is all a second copy asks; other commands are not passed on.
    if (command != SW_RESTORE && command != SW_SHOWNORMAL) return FALSE;
    return link_.restore() ? TRUE : noAnswer();
}

BOOL ForeignCopy::bringCopyToFront(HWND hwnd)
{
    if (hwnd != foreignHandle()) return FALSE;
    return link_.raise(currentActivationToken()) ? TRUE : noAnswer();
}

BOOL ForeignCopy::noAnswer()
{
    if (!noAnswerReported_) reportStartFailure(kNoAnswerLine);
    noAnswerReported_ = true;
    return FALSE;
}

}  // namespace platform::desktop
