// The same frame whichever way the bands draw it: by helper threads or the caller alone, with the
// processor's widest vector forms or SSE2 alone. And the helpers run each band once.
#include <atomic>
#include <vector>

#include "platform/cairo/BandWorkers.h"
#include "tests/platform_cairo/Support.h"

namespace cairotest {
namespace {

TEST(BandWorkers, EveryJobRunsOnceRunAfterRun)
{
    platform::cairo::BandWorkers workers(3);
    for (int run = 0; run < 200; ++run) {
        const int count = 1 + run % 70;
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
        workers.run(count, [&](int i) { calls[static_cast<std::size_t>(i)].fetch_add(1); }, 3);
        for (int i = 0; i < count; ++i) ASSERT_EQ(1, calls[static_cast<std::size_t>(i)].load()) << "run " << run << " job " << i;
    }
}

TEST(BandWorkers, RunStartedFromAJobDoesItsJobsAlone)
{
    platform::cairo::BandWorkers workers(2);
    std::atomic<int> inner{0};
    workers.run(4, [&](int) { workers.run(3, [&](int) { inner.fetch_add(1); }, 2); }, 2);
    EXPECT_EQ(12, inner.load());
}

class SameFrame : public LayerTest {
protected:
    static constexpr int kWidth = 1000, kHeight = 560;  // large enough to be shared out

    // A busy frame: trails, blasts with rims, translucent ones; its pixels.
    std::vector<std::uint32_t> busyFrame()
    {
        ID2D1SolidColorBrush* red = brush({1, 0, 0, 1});
        ID2D1SolidColorBrush* haze = brush({0.3f, 0.6f, 1, 0.4f});
        target->BeginDraw();
        const D2D1_COLOR_F ground{0.1f, 0.1f, 0.2f, 1};
        target->Clear(&ground);
        for (int i = 0; i < 40; ++i) {
            const auto f = static_cast<float>(i);
            target->DrawLine({f * 25.3f, -2}, {kWidth - f * 17.1f, kHeight * 0.9f}, red, 2.5f, nullptr);
            const D2D1_ELLIPSE blast{{40 + f * 23.7f, 30 + f * 12.9f}, 3 + 1.5f * f, 3 + 1.5f * f};
            target->FillEllipse(&blast, i % 3 ? haze : red);
            target->DrawEllipse(&blast, i % 2 ? red : haze, 1, nullptr);
        }
        // Trails to the top corners, as interceptors fly: their last rows reach the frame's sides.
        for (int i = 0; i < 6; ++i) {
            const auto f = static_cast<float>(i);
            target->DrawLine({100 + f * 37.3f, kHeight * 0.8f}, {kWidth, 0}, red, 2.5f, nullptr);
            target->DrawLine({kWidth - 100 - f * 41.9f, kHeight * 0.8f}, {0, 0}, haze, 2.5f, nullptr);
        }
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        red->Release();
        haze->Release();
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }
    void TearDown() override
    {
        platform::cairo::allowWideVectors(true);
        LayerTest::TearDown();
    }
};

TEST_F(SameFrame, HelpedFrameIsTheFrameDrawnAlone)
{
    makeTarget(kWidth, kHeight, 96);
    platform::cairo::setBandHelpers(target, false);
    const std::vector<std::uint32_t> alone = busyFrame();
    platform::cairo::setBandHelpers(target, true);
    EXPECT_TRUE(alone == busyFrame());
}

TEST_F(SameFrame, NarrowVectorsDrawTheFrameOfTheWidest)
{
    makeTarget(kWidth, kHeight, 96);
    const std::vector<std::uint32_t> widest = busyFrame();
    target->Release();
    target = nullptr;
    platform::cairo::allowWideVectors(false);
    makeTarget(kWidth, kHeight, 96);  // a new target: nothing kept from the wide forms
    EXPECT_TRUE(widest == busyFrame());
}

}  // namespace
}  // namespace cairotest
