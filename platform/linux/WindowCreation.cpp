// Making the SDL window for a core window: its presenter, what the X11 desktop is told about it,
// its real frame, and the running copy's socket; and letting it go.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/BackendServices.h"
#include "platform/core/StartReport.h"
#include "platform/linux/DesktopWindowSystem.h"
#include "platform/linux/SdlWorkarounds.h"
#include "platform/linux/VulkanStandIn.h"
#include "platform/linux/WaylandLink.h"
#include "platform/linux/X11Desktop.h"

namespace platform::desktop {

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
    // Made for OpenGL from the start where the graphics card will be tried, so that SDL does not
    // make the window anew (losing what is set on it below).
    if (gpuMayPresent()) flags |= SDL_WINDOW_OPENGL;
    // Created at the outer size; shrunk to the client size once the frame is known.
    const int width = std::max(1, info.outerWidth);
    const int height = std::max(1, info.outerHeight);
    const char* title = info.title ? info.title : "";
    {
        // On Wayland, a window without OpenGL: an SDL that would give it OpenGL all the same is
        // handed the stand-in (see VulkanStandIn.h).
        std::optional<VulkanStandIn> standIn;
        if (video_.desktop() == Desktop::Wayland) {
            if (sdlWorkarounds().vulkanStandInOnWayland) flags |= standIn.emplace().windowFlags();
            // Buffers at the output's own pixels (SDL tells the compositor their scale).
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        }
        w->window.reset(SDL_CreateWindow(title, info.x, info.y, width, height, flags));
    }
    // An X server without OpenGL (GLX) refuses an OpenGL window, and a Wayland one might refuse the
    // stand-in's: the presenter needs neither.
    constexpr Uint32 kGraphics = SDL_WINDOW_OPENGL | SDL_WINDOW_VULKAN;
    if (!w->window && (flags & kGraphics))
        w->window.reset(SDL_CreateWindow(title, info.x, info.y, width, height, flags & ~kGraphics));
    if (!w->window) {
        reportStartFailure(std::string("vantorel: the window could not be opened: ") + SDL_GetError());
        endMessageLoop();
        return FrameExtents{0, 0, 0, 0};
    }
    w->presenter = choosePresenter(w->window.get(), video_.wayland(w->window.get()));
    static const SdlPtr<SDL_Cursor> arrow(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    if (arrow) SDL_SetCursor(arrow.get());
    if (video_.desktop() == Desktop::X11) {
        if (info.className) setWindowClass(w->window.get(), info.className);
        if (!(info.style & WS_MAXIMIZEBOX)) removeMaximize(w->window.get());
        w->frame = frameExtentsOf(w->window.get());
    } else if (const WaylandLink* link = video_.wayland(); link && !link->decoratesWindows()) {
        // libdecor's frame (its cairo plugin, the one Debian ships) puts a title bar of this height
        // above the client area; a frame the compositor draws is its own, and unknown here.
        constexpr int kDecoratedTitleHeight = 24;
        w->frame = FrameExtents{0, kDecoratedTitleHeight, 0, 0};
    }
    const int clientWidth = std::max(1, width - w->frame.left - w->frame.right);
    const int clientHeight = std::max(1, height - w->frame.top - w->frame.bottom);
    // Before the window is mapped its position is that of the frame's corner, as the core has it.
    const float scale = pixelScale(w->window.get());
    SDL_SetWindowSize(w->window.get(), toWindowUnits(clientWidth, scale), toWindowUnits(clientHeight, scale));
    w->maximizable = (info.style & WS_MAXIMIZEBOX) != 0;
    w->coreOuter = RECT{info.x, info.y, info.x + info.outerWidth, info.y + info.outerHeight};
    w->resizes.restingAt(w->coreOuter);
    refreshPeriod(*w);
    w->raiser = std::make_unique<WindowRaiser>(w->window.get(), video_);
    if (info.className && info.title) w->listener.listen(instanceSocketPath(info.className, info.title));
    const FrameExtents frame = w->frame;
    windows_[hwnd] = std::move(w);
    return frame;
}

void DesktopWindowSystem::destroyNativeWindow(HWND hwnd)
{
    const auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    if (video_.desktop() == Desktop::Wayland && (SDL_GetWindowFlags(it->second->window.get()) & SDL_WINDOW_OPENGL)) {
        // SDL 2.26 unloads OpenGL, which it loads for a Wayland window the stand-in could not spare
        // it, with the last window it destroys, and memory Mesa keeps then shows as leaked from a
        // module no longer there: the window is hidden and kept, as at exit (endAtExit), for the
        // system to take.
        it->second->presenter.reset();
        SDL_HideWindow(it->second->window.get());
        hiddenForGood_.push_back(std::move(it->second->window));
    }
    windows_.erase(it);
}

}  // namespace platform::desktop
