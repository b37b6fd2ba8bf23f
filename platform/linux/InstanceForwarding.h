// The single-instance rule seen from both copies: the running copy answers a second start's
// requests on its window (its placement, restoring it, raising it); a second copy finds the
// running one by class and title and forwards FindWindowA's, GetWindowPlacement's, ShowWindow's
// and SetForegroundWindow's work to it.
#pragma once

#include <string>

#include "platform/core/WindowSystem.h"
#include "platform/linux/LocalInstance.h"
#include "platform/linux/VideoSession.h"

struct SDL_Window;

namespace platform::desktop {

// The running copy's answers for one window.
class WindowRaiser final : public InstanceRequestHandler {
public:
    WindowRaiser(SDL_Window* window, VideoSession& video) : window_(window), video_(video) {}

    int placement() override;
    void restore() override;
    // On X11 through the window manager (as a pager asks); on Wayland through xdg-activation with
    // the second copy's token, or one of the window's own where the compositor grants it; elsewhere
    // as SDL can.
    void foreground(std::string_view activationToken) override;

private:
    SDL_Window* window_;
    VideoSession& video_;
};

// A second copy's view of the running one.
class ForeignCopy final : public OtherCopies {
public:
    // The running copy's window as a handle the core does not own, or nullptr.
    HWND findCopy(const char* className, const char* title) override;
    BOOL copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement) override;
    BOOL showCopy(HWND hwnd, int command) override;
    BOOL bringCopyToFront(HWND hwnd) override;

private:
    // The running copy was found but did not answer, or stopped answering before it confirmed the
    // raise: the start failed, since the window it was for did not come to the front. Says so once.
    BOOL noAnswer();

    InstanceLink link_;
    bool noAnswerReported_ = false;
};

}  // namespace platform::desktop
