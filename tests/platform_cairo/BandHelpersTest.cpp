// A large frame's bands drawn by helper threads: each band once, and the same frame as the caller
// alone draws.
#include <atomic>
#include <vector>

#include "platform/cairo/BandWorkers.h"
#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

// The helper threads are tested first on their own and then through a window target that can
// switch them on and off. A run has finished all its jobs when it returns, so the tests read the
// results straight after it without waiting.
TEST(BandWorkers, EveryJobRunsOnceRunAfterRun)
{
    platform::cairo::BandWorkers workers(3);
    for (int run = 0; run < 200; ++run) {
        // The count goes from 1 to 70 and starts again, so run 69 has 70 jobs and run 70 has one,
        // fewer than there are workers.
        const int count = 1 + run % 70;
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
        workers.run(count, [&](int i) { calls[static_cast<std::size_t>(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i) ASSERT_EQ(1, calls[static_cast<std::size_t>(i)].load()) << "run " << run << " job " << i;
    }
}

TEST(BandWorkers, RunStartedFromAJobDoesItsJobsAlone)
{
    platform::cairo::BandWorkers workers(2);
    std::atomic<int> inner{0};
    workers.run(4, [&](int) { workers.run(3, [&](int) { inner.fetch_add(1); }); });
    // 4 outer jobs times 3 inner ones. An inner run that waited for threads busy with the outer
    // jobs might never return.
    EXPECT_EQ(12, inner.load());
}

class BandHelpers : public LayerTest {};

TEST_F(BandHelpers, HelpedFrameIsTheFrameDrawnAlone)
{
    constexpr int kWidth = 1000, kHeight = 560;  // large enough to be shared out
    makeTarget(kWidth, kHeight, 96);
    ID2D1SolidColorBrush* red = brush({1, 0, 0, 1});
    ID2D1SolidColorBrush* haze = brush({0.3f, 0.6f, 1, 0.4f});
    const auto frame = [&](bool helped) {
        platform::cairo::setBandHelpers(target, helped);
        target->BeginDraw();
        const D2D1_COLOR_F ground{0.1f, 0.1f, 0.2f, 1};
        // The opaque clear keeps the first frame from showing through in the second.
        target->Clear(&ground);
        for (int i = 0; i < 40; ++i) {
            const auto f = static_cast<float>(i);
            target->DrawLine({f * 25.3f, -2}, {kWidth - f * 17.1f, kHeight * 0.9f}, red, 2.5f, nullptr);
            const D2D1_ELLIPSE blast{{40 + f * 23.7f, 30 + f * 12.9f}, 10 + f, 10 + f};
            // The haze is translucent and the shapes overlap, so a band that drew them in another
            // order would give other pixels.
            target->FillEllipse(&blast, haze);
            target->DrawEllipse(&blast, red, 1, nullptr);
        }
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> alone = frame(false);
    const std::vector<std::uint32_t> helped = frame(true);
    // Compared as one truth value, so a failure does not try to print vectors of 560,000 pixels.
    EXPECT_TRUE(alone == helped);
    red->Release();
    haze->Release();
}

}  // namespace
}  // namespace cairotest
