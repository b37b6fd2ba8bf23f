// The timedemo's summary line: medians, the 99th percentile and the rate, from the frame timings.
#include <gtest/gtest.h>

#include "tools/replay/Runner.h"

namespace {

TEST(Timedemo, SummarisesMediansPercentileAndRate)
{
    std::vector<platform::headless::FrameTiming> timings;
    for (int i = 1; i <= 100; ++i) timings.push_back({i * 1'000'000LL, 500'000});  // draws of 1 .. 100 ms
    EXPECT_EQ(replay::timedemoSummary(timings, 2'000'000'000),
              "frames 100  wall 2.000 s  draw 50.000 ms (p99 99.000 ms)  present 0.500 ms  fps 50.0");
}

TEST(Timedemo, NoFramesGiveZeros)
{
    EXPECT_EQ(replay::timedemoSummary({}, 0), "frames 0  wall 0.000 s  draw 0.000 ms (p99 0.000 ms)  present 0.000 ms  fps 0.0");
}

}  // namespace
