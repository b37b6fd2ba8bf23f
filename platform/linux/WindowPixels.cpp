// Converting between SDL's window units and the buffer pixels the game draws.
#include "platform/linux/WindowPixels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::desktop {

// Buffer pixels per window unit, from the widths alone: 1200 pixels across 800 units give 1.5. The
// result is at least 1, so toWindowUnits can divide by it.
float pixelScale(SDL_Window* window)
{
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    if (width <= 0 || pixelWidth <= 0) return 1.0f;
    return std::max(1.0f, static_cast<float>(pixelWidth) / static_cast<float>(width));
}

PixelSize clientPixels(SDL_Window* window)
{
    PixelSize size;
    SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
    return size;
}

float displayScale(int display)
{
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0 || desktop.w <= 0) return 1.0f;
    // Starting from the desktop's width keeps the ratio at 1 or more, even when no mode can be
    // read; a widest mode of 2880 on a 1920 desktop gives 1.5.
    int widest = desktop.w;
    const int modes = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0) widest = std::max(widest, mode.w);
    }
    return static_cast<float>(widest) / static_cast<float>(desktop.w);
}

int toWindowUnits(int pixels, float scale)
{
    // Rounds to the nearest unit, 1001 pixels at 1.5 becoming 667, and turns zero or negative
    // sizes into 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) / scale)));
}

}  // namespace platform::desktop
