// The C runtime's generator must give the Windows sequence, so that a seed makes the same waves.
#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "platform/crt.h"
#include "platform/headless/control.h"

namespace {

// Checks the generator's numbers against fixed sequences, and the clock against the seconds given
// to the headless backend. The sequence tests go through draws(), which seeds before it draws, so
// no test depends on what an earlier one left in the generator.
std::vector<int> draws(unsigned seed, std::size_t count)
{
    srand(seed);
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(rand());
    return values;
}

TEST(CrtRand, SeedOneGivesTheWindowsSequence)
{
    EXPECT_EQ(draws(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

// Zero is a seed of its own: it starts with 38, not with seed 1's 41.
TEST(CrtRand, SeedZeroGivesTheWindowsSequence) { EXPECT_EQ(draws(0, 3), (std::vector<int>{38, 7719, 21238})); }

TEST(CrtRand, ReseedingRestartsTheSequence)
{
    const auto first = draws(12345, 8);
    EXPECT_EQ(draws(12345, 8), first);
}

TEST(CrtRand, StaysWithinFifteenBitsOverTheWholeStateRange)
{
    srand(0xFFFFFFFFu);  // the state wraps mod 2^32 on the first step
    for (int i = 0; i < 100000; ++i) {
        const int v = rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kCrtRandMax);
    }
}

// The generator's state belongs to each thread, so seeding with 999 here must not reach the new
// thread.
TEST(CrtRand, AThreadStartsAsIfSeededWithOne)
{
    srand(999);
    int first = -1;
    std::thread([&] { first = rand(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(CrtTime, ReturnsTheBackendsCalendarSeconds)
{
    platform::headless::reset();
    ASSERT_TRUE(platform::headless::configure({60, 1700000000, 96.0f}));
    std::time_t stored = 0;
    EXPECT_EQ(std::time(&stored), 1700000000);
    EXPECT_EQ(stored, 1700000000);
    EXPECT_EQ(std::time(nullptr), 1700000000);
    platform::headless::reset();
    EXPECT_EQ(std::time(nullptr), 0);
}

}  // namespace
