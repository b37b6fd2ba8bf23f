// A window's size in the pixels the game draws, which on a Wayland output scaled by 2 (or 1.5) are
// that many of SDL's window units: the core's sizes are the buffer's, SDL's are the compositor's.
#pragma once

struct SDL_Window;

namespace platform::desktop {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Buffer pixels per window unit (1 but on a scaled Wayland output).
float pixelScale(SDL_Window* window);

// The client area in buffer pixels, as SDL last set it up.
PixelSize clientPixels(SDL_Window* window);

// Buffer pixels per window unit on a display, before any window is there: SDL lists a scaled
// Wayland output's own resolution beside its desktop size in window units.
float displayScale(int display);

// Window units for a size in buffer pixels (at least 1).
int toWindowUnits(int pixels, float scale);

}  // namespace platform::desktop
