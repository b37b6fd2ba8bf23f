// SDL before 2.30 gives every Wayland window an OpenGL (EGL) surface unless the window is made for
// Vulkan (SdlWorkarounds.h). Loading OpenGL starts a graphics driver (on a machine without a GPU, a
// software rasteriser and LLVM: tens of megabytes and tens of milliseconds) that the game, which
// shows shared memory on Wayland, never uses. While one of these lives, SDL has a stand-in Vulkan
// loader of ours (built into the executable, standin/VulkanStandIn.c), and a window made with
// windowFlags() gets no OpenGL. SDL keeps the stand-in loaded for as long as such a window lives.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace platform::desktop {

class VulkanStandIn {
public:
    VulkanStandIn();  // loads the stand-in into SDL; where it cannot, windows get OpenGL as before
    ~VulkanStandIn();
    VulkanStandIn(const VulkanStandIn&) = delete;
    VulkanStandIn& operator=(const VulkanStandIn&) = delete;

    // SDL_WINDOW_VULKAN while the stand-in is loaded, else 0.
    Uint32 windowFlags() const { return loaded_ ? SDL_WINDOW_VULKAN : 0; }

private:
    bool loaded_ = false;
};

// The stand-in's image as built, for tests that load it themselves.
struct VulkanStandInImage {
    const unsigned char* bytes;
    std::size_t size;
};
VulkanStandInImage vulkanStandInImage();

}  // namespace platform::desktop
