// SDL_GetWindowWMInfo, and the answer read for the desktop the window is on.
#include "platform/linux/WindowHandles.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform::desktop {
namespace {

// The caller names the subsystem it expects because SDL's answer is a union: its x11 or wl member
// may be read only when the subsystem matches.
std::optional<SDL_SysWMinfo> infoOf(SDL_Window* window, SDL_SYSWM_TYPE subsystem)
{
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, so it must be set before the call;
    // the rest is uninitialised until then.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != subsystem) return std::nullopt;
    return info;
}

}  // namespace

std::optional<X11Handles> x11HandlesOf(SDL_Window* window)
{
    const auto info = infoOf(window, SDL_SYSWM_X11);
    if (!info || !info->info.x11.display) return std::nullopt;
    return X11Handles{info->info.x11.display, info->info.x11.window};
}

std::optional<WaylandHandles> waylandHandlesOf(SDL_Window* window)
{
    const auto info = infoOf(window, SDL_SYSWM_WAYLAND);
    // Both are checked here, so a caller holding a result can use either without a null test.
    if (!info || !info->info.wl.display || !info->info.wl.surface) return std::nullopt;
    return WaylandHandles{info->info.wl.display, info->info.wl.surface};
}

}  // namespace platform::desktop
