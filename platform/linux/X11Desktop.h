// What the X11 desktop is told and asked beyond what SDL says for us: the window class that the
// desktop's menu matches, a frame without a maximise button, the 16:9 aspect and minimum size, the
// real frame extents, the desktop's DPI and raising the window over others.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/WindowSystem.h"
#include "platform/linux/WindowPixels.h"

struct SDL_Window;

namespace platform::desktop {

// The DPI that the X resource database sets as Xft.dpi ("Xft.dpi:\t120"), if it sets one that makes
// sense (between 24 and 960); the last setting wins, as with xrdb -merge.
std::optional<float> xftDpiFrom(std::string_view resources);

// The desktop's configured DPI: Xft.dpi of the display's resources, 96 where nothing is set or
// there is no X display.
float desktopDpiFromX11();

// Everything below does nothing (or answers nothing) for a window that is not on X11.
void setWindowClass(SDL_Window* window, const char* className);
void removeMaximize(SDL_Window* window);
// The client's minimum size and a fixed aspect ratio (none when aspectX or aspectY is 0) in
// WM_NORMAL_HINTS, kept with SDL's own hints.
void setSizeHints(SDL_Window* window, int minWidth, int minHeight, int aspectX, int aspectY);
// The frame the window manager puts around the window (_NET_FRAME_EXTENTS), asked for before the
// window is mapped and waited for a short while; all zero when no window manager runs.
FrameExtents frameExtentsOf(SDL_Window* window);
// Whether the window manager shows the window full screen (_NET_WM_STATE_FULLSCREEN), which SDL
// does not always learn of in time.
bool fullScreenOnX11(SDL_Window* window);
// The window's size as the X server has it now. SDL keeps the size it last asked for even when the
// window manager refused it (a tiling one keeps its tile).
std::optional<PixelSize> clientSizeOnX11(SDL_Window* window);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW, as a pager asks, which focus
// stealing prevention lets through).
void activateWindow(SDL_Window* window);

}  // namespace platform::desktop
