// The desktop's own handles behind an SDL window (its X11 display and window, or its Wayland
// display and surface), asked of SDL in this one place.
#pragma once

#include <optional>

struct SDL_Window;
struct _XDisplay;  // Xlib's Display
struct wl_display;
struct wl_surface;

namespace platform::desktop {

struct X11Handles {
    _XDisplay* display;
    unsigned long window;  // Xlib's Window
};

struct WaylandHandles {
    wl_display* display;
    wl_surface* surface;
};

// Nothing for a null window, one on another desktop, or one SDL cannot tell about.
std::optional<X11Handles> x11HandlesOf(SDL_Window* window);
std::optional<WaylandHandles> waylandHandlesOf(SDL_Window* window);

}  // namespace platform::desktop
