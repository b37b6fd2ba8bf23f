// Chooses how a window's frames reach it. A graphics card is used only where one can be: looking
// for it by loading OpenGL on a machine without one costs a software rasteriser's start-up and
// memory for nothing, so its render node is looked for first.
#include "platform/linux/FramePresenter.h"

#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/GpuPresenter.h"
#include "platform/linux/SurfacePresenter.h"
#include "platform/linux/WaylandShmPresenter.h"
#include "platform/linux/X11ShmPresenter.h"

namespace platform::desktop {
namespace {

// Whether this machine has a graphics device the game may draw with (a DRM render node).
bool renderNodeExists()
{
    DIR* devices = opendir("/dev/dri");
    if (!devices) return false;
    bool found = false;
    while (const dirent* entry = readdir(devices)) {
        if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
        const std::string path = std::string("/dev/dri/") + entry->d_name;
        if (access(path.c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    closedir(devices);
    return found;
}

// A display on this machine (":0", "unix:0"); a remote one draws OpenGL in software anyway.
bool localX11Display()
{
    const char* display = std::getenv("DISPLAY");
    return display && (display[0] == ':' || std::strncmp(display, "unix:", 5) == 0);
}

}  // namespace

bool validFrame(const FrameView& frame) { return frame.pixels && frame.strideBytes >= frame.width * 4; }

bool gpuMayPresent()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0 && localX11Display() && renderNodeExists();
}

std::unique_ptr<FramePresenter> choosePresenter(SDL_Window* window, WaylandLink* wayland)
{
    // Wayland's compositor shows shared memory in step with the display: no OpenGL is needed.
    if (wayland)
        if (auto presenter = WaylandShmPresenter::create(window, *wayland)) return presenter;
    // On X11 the graphics card keeps vertical sync; without one the X server's shared memory is
    // the cheapest way.
    if (gpuMayPresent())
        if (auto presenter = GpuPresenter::create(window)) return presenter;
    if (auto presenter = X11ShmPresenter::create(window)) return presenter;
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace platform::desktop
