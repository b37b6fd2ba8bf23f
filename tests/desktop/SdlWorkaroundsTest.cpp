// Each work-around is taken on the SDL versions that need it and on no other: the stand-in Vulkan
// loader only where SDL would give a Wayland window OpenGL (before 2.30).
#include <gtest/gtest.h>

#include "platform/linux/SdlWorkarounds.h"

namespace {

using platform::desktop::sdlWorkaroundsFor;

struct VersionCase {
    SDL_version version;
    bool vulkanStandIn;
};

class SdlVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SdlVersions, TakeTheStandInOnlyBefore2_30)
{
    EXPECT_EQ(sdlWorkaroundsFor(GetParam().version).vulkanStandInOnWayland, GetParam().vulkanStandIn);
}

// Debian 12's 2.26.5, the last releases before 2.30 and its first, Debian 13's 2.32.4 and later.
INSTANTIATE_TEST_SUITE_P(Versions, SdlVersions,
                         ::testing::Values(VersionCase{{2, 0, 22}, true}, VersionCase{{2, 26, 5}, true},
                                           VersionCase{{2, 28, 5}, true}, VersionCase{{2, 29, 99}, true},
                                           VersionCase{{2, 30, 0}, false}, VersionCase{{2, 32, 4}, false},
                                           VersionCase{{2, 100, 0}, false}, VersionCase{{3, 0, 0}, false}));

}  // namespace
