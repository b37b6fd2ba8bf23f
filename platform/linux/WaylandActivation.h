// Raising the window on Wayland: xdg-activation, where the compositor offers it and grants it.
#pragma once

#include <string>

struct SDL_Window;

namespace platform::desktop {

class WaylandLink;

// Asks the compositor to activate the window with this token (one a launcher or a second copy
// passed on), or with one asked for the window itself when none is given. Does nothing where the
// compositor has no xdg-activation; the compositor may refuse in silence (focus stealing).
void activateOnWayland(WaylandLink& link, SDL_Window* window, const std::string& token = {});

}  // namespace platform::desktop
