// The SDL versions each work-around is for.
#include "platform/linux/SdlWorkarounds.h"

#include <SDL.h>

#include <tuple>

namespace platform::desktop {
namespace {

bool before(const SDL_version& version, int major, int minor, int patch)
{
    return std::tuple<int, int, int>(version.major, version.minor, version.patch) < std::tuple(major, minor, patch);
}

}  // namespace

SdlWorkarounds sdlWorkaroundsFor(const SDL_version& version)
{
    SdlWorkarounds workarounds;
    workarounds.vulkanStandInOnWayland = before(version, 2, 30, 0);
    return workarounds;
}

const SdlWorkarounds& sdlWorkarounds()
{
    static const SdlWorkarounds running = [] {
        SDL_version version{};
        SDL_GetVersion(&version);  // the library loaded, not the headers built with
        return sdlWorkaroundsFor(version);
    }();
    return running;
}

}  // namespace platform::desktop
