// One name for the desktop a window of this process opens on, however its variables spell it, so
// that copies on the same desktop find each other and copies on different desktops never do.
#pragma once

#include <string>
#include <string_view>

namespace platform::desktop {

// What names the desktop: SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
struct DesktopVariables {
    std::string_view videoDriver;
    std::string_view x11Display;
    std::string_view waylandDisplay;
    std::string_view runtimeDirectory;
};

// The X server a DISPLAY names, without the screen: ":5", ":5.0", ":05" and "unix:5" are all
// "x11:5"; a display on another host keeps the host ("x11:host:5"), since localhost:10 (an ssh
// forwarding) is not the local :10. A value that is not a display name is kept as it is.
std::string x11DesktopName(std::string_view display);

// The compositor's socket a WAYLAND_DISPLAY names: relative names are resolved against the runtime
// directory as libwayland resolves them, absolute ones are taken as they are ("wayland:" + path).
std::string waylandDesktopName(std::string_view display, std::string_view runtimeDirectory);

// The desktop SDL opens its window on with these variables: the first driver of SDL_VIDEODRIVER
// that is X11 (with a DISPLAY) or Wayland, else X11 when DISPLAY is set (SDL 2 tries X11 first),
// else Wayland when WAYLAND_DISPLAY is set; "" when none is named.
std::string desktopName(const DesktopVariables& variables);

// The same for this process's environment.
std::string currentDesktopName();

}  // namespace platform::desktop
