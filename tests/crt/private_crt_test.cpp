// The game's generator and calendar stay the game's: a shared library of the process that seeds,
// draws and reads the time through the C library changes nothing the game sees, and sees nothing
// of the game's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/headless/control.h"

extern "C" int neighbourDraws(int count);
extern "C" void neighbourSeeds(unsigned seed);
extern "C" long long neighbourTime();

namespace {

TEST(PrivateCrt, ALibrarysDrawsAndSeedsLeaveTheGamesSequenceAlone)
{
    for (const unsigned seed : {1u, 0u, 1700000000u}) {
        srand(seed);
        const int first = rand();
        const int second = rand();
        srand(seed);
        EXPECT_EQ(rand(), first) << seed;
        neighbourSeeds(seed + 7);
        neighbourDraws(1000);
        EXPECT_EQ(rand(), second) << "seed " << seed << ": the library's calls moved the game's generator";
    }
    srand(1);
    neighbourDraws(3);
    EXPECT_EQ(rand(), 41) << "still the Windows CRT's first value for seed 1";
}

TEST(PrivateCrt, TheGameSeesTheBackendsCalendarAndALibraryTheRealClock)
{
    platform::headless::reset();
    ASSERT_TRUE(platform::headless::configure({60, 12345, 96.0f}));
    EXPECT_EQ(time(nullptr), 12345);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(neighbourTime()), static_cast<double>(now), 60.0);
    platform::headless::reset();
}

}  // namespace
