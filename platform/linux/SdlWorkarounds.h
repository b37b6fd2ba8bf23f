// What the SDL the game runs on needs worked around, decided in this one place from the version
// that SDL reports when the game runs (SDL_GetVersion): the game may run on a newer libSDL2 than the
// one it was built with, and a fault of one version must not shape the game on the others.
#pragma once

#include <SDL_version.h>

namespace platform::desktop {

struct SdlWorkarounds {
    // Before 2.30 SDL gives every Wayland window an OpenGL surface unless the window is made for
    // Vulkan: Wayland windows are made for Vulkan with the stand-in loader (VulkanStandIn.h).
    bool vulkanStandInOnWayland = false;
};

// What this version of SDL needs.
SdlWorkarounds sdlWorkaroundsFor(const SDL_version& version);

// What the SDL this process runs on needs.
const SdlWorkarounds& sdlWorkarounds();

}  // namespace platform::desktop
