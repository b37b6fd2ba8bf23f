// A window target draws only the bands of a frame that its memory does not hold already, tells
// which rows differ from the frame it presented before, and draws with helper threads only frames
// whose work would take milliseconds alone.
#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "tests/platform_cairo/Support.h"
#include "tests/support/CaseName.h"

namespace cairotest {
namespace {

namespace hl = platform::headless;
using Rows = std::vector<std::pair<int, int>>;

constexpr int kWidth = 200, kHeight = 128;  // four bands of 32 rows

struct Disc {
    float x, y, radius;
};

// What a frame draws: a clear (or none), discs, and dots too small for the bands (through Cairo).
struct Scene {
    std::optional<D2D1_COLOR_F> clear;
    std::vector<Disc> discs;
    std::vector<Disc> dots;
};

struct Case {
    const char* what;
    Scene before;
    Scene after;
    int bandsDrawn;           // of the frame `after`, drawn into memory that holds `before`
    std::optional<Rows> within;  // the bands its changed rows must lie in; none: every row changed
    bool changes;             // whether any row is said to change
};

class Tracking : public LayerTest {
protected:
    // Draws the scene and presents it, its bands left as they were checked (counted in `bands`);
    // the frame's pixels.
    std::vector<std::uint32_t> draw(const Scene& scene)
    {
        ID2D1SolidColorBrush* white = brush({1, 1, 1, 0.8f});
        target->BeginDraw();
        if (scene.clear) target->Clear(&*scene.clear);
        for (const Disc& d : scene.discs) {
            const D2D1_ELLIPSE e{{d.x, d.y}, d.radius, d.radius};
            target->FillEllipse(&e, white);
        }
        for (const Disc& d : scene.dots) {
            const D2D1_ELLIPSE e{{d.x, d.y}, d.radius, d.radius};
            target->FillEllipse(&e, white);
        }
        EXPECT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        white->Release();
        bands += platform::cairo::checkLastFrame(target);
        return hl::lastFrame()->pixels;
    }

    platform::cairo::SkippedBands bands;
};

constexpr D2D1_COLOR_F kBlue{0, 0, 0.2f, 1};
const Scene kOneDisc{kBlue, {{50, 40, 5}}, {}};
const Case kCases[] = {
    {"unchanged", kOneDisc, kOneDisc, 0, Rows{}, false},
    {"disc_moves_in_its_band", kOneDisc, {kBlue, {{60, 44, 5}}, {}}, 1, Rows{{32, 64}}, true},
    {"disc_moves_to_another_band", kOneDisc, {kBlue, {{60, 110, 5}}, {}}, 2, Rows{{32, 64}, {96, 128}}, true},
    {"clear_changes", kOneDisc, {D2D1_COLOR_F{0.2f, 0, 0, 1}, {{50, 40, 5}}, {}}, 4, std::nullopt, true},
    {"dot_through_cairo", {kBlue, {}, {{20, 70, 0.4f}}}, {kBlue, {}, {{20, 70, 0.4f}}}, 1, Rows{{64, 96}}, true},
    {"no_clear", {std::nullopt, {{50, 40, 5}}, {}}, {std::nullopt, {{50, 40, 5}}, {}}, 4, std::nullopt, true},
};

class TrackingCases : public Tracking, public testing::WithParamInterface<Case> {};

TEST_P(TrackingCases, DrawsAndTellsOnlyWhatDiffers)
{
    const Case& c = GetParam();
    makeTarget(kWidth, kHeight, 96);
    // Both memories the backend takes turns with come to hold the first scene.
    for (int i = 0; i < 3; ++i) draw(c.before);
    const std::vector<std::uint32_t> shown = draw(c.before);
    const platform::cairo::SkippedBands before = bands;
    const std::vector<std::uint32_t> frame = draw(c.after);
    const platform::cairo::SkippedBands after = bands;

    EXPECT_EQ(after.drawn - before.drawn, c.bandsDrawn);
    EXPECT_EQ(after.skipped - before.skipped, 4 - c.bandsDrawn);
    EXPECT_EQ(after.wrong, 0);
    const auto told = hl::lastChangedRows();
    ASSERT_TRUE(told.has_value()) << "the target always knows";
    if (!c.within) {
        EXPECT_EQ(*told, (Rows{{0, kHeight}}));
    } else {
        EXPECT_EQ(!told->empty(), c.changes);
        for (const auto& [first, end] : *told) {
            const bool inside = std::any_of(c.within->begin(), c.within->end(),
                                            [&](const auto& band) { return first >= band.first && end <= band.second; });
            EXPECT_TRUE(inside) << "rows " << first << " to " << end;
        }
    }
    // Every row whose pixels changed is among the rows told.
    for (int y = 0; y < kHeight; ++y) {
        const auto at = static_cast<std::size_t>(y) * kWidth;
        if (std::equal(frame.begin() + at, frame.begin() + at + kWidth, shown.begin() + at)) continue;
        EXPECT_TRUE(std::any_of(told->begin(), told->end(), [y](const auto& r) { return y >= r.first && y < r.second; }))
            << "row " << y << " changed untold";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TrackingCases, testing::ValuesIn(kCases), testcase::ByWhat{});

TEST_F(Tracking, MemoryTheBackendWroteIntoIsDrawnWhole)
{
    makeTarget(kWidth, kHeight, 96);
    for (int i = 0; i < 3; ++i) draw(kOneDisc);
    constexpr std::uint32_t kPoison = 0x01FF00FFu;  // no premultiplied colour
    hl::fillFramesWith(kPoison);
    const platform::cairo::SkippedBands before = bands;
    const std::vector<std::uint32_t> frame = draw(kOneDisc);
    EXPECT_EQ(bands.drawn - before.drawn, 4);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), kPoison), 0);
    EXPECT_EQ(hl::lastChangedRows(), Rows{}) << "the frame is still the one presented before";
    hl::fillFramesWith(std::nullopt);
}

TEST_F(Tracking, AFrameOfANewSizeChangesEveryRow)
{
    makeTarget(kWidth, kHeight, 96);
    for (int i = 0; i < 3; ++i) draw(kOneDisc);
    const D2D1_SIZE_U larger{kWidth, kHeight + 40};
    ASSERT_EQ(S_OK, target->Resize(&larger));
    draw(kOneDisc);
    EXPECT_EQ(hl::lastChangedRows(), (Rows{{0, kHeight + 40}}));
    draw(kOneDisc);
    draw(kOneDisc);
    EXPECT_EQ(hl::lastChangedRows(), Rows{});
}

// A busy battle's worth of blasts and trails: drawn by the caller alone at the game's reference size,
// shared with the helpers at 4K, where one thread would take several milliseconds.
TEST_F(Tracking, HelpersDrawOnlyFramesOfMilliseconds)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: no helpers";
    for (const auto& [width, height, helped] : {std::tuple{1280, 720, false}, std::tuple{3840, 2160, true}}) {
        makeTarget(static_cast<UINT32>(width), static_cast<UINT32>(height), 96);
        ID2D1SolidColorBrush* red = brush({1, 0, 0, 1});
        const float scale = static_cast<float>(height) / 720;
        target->BeginDraw();
        const D2D1_COLOR_F black{0, 0, 0, 1};
        target->Clear(&black);
        for (int i = 0; i < 72; ++i) {
            const auto f = static_cast<float>(i);
            const D2D1_ELLIPSE blast{{(30 + f * 17) * scale, (40 + f * 9) * scale}, 54 * scale, 54 * scale};
            target->FillEllipse(&blast, red);
            target->DrawLine({f * 17 * scale, 0}, {(1200 - f * 11) * scale, 650 * scale}, red, 2.5f * scale, nullptr);
        }
        ASSERT_EQ(S_OK, target->EndDraw(nullptr, nullptr));
        red->Release();
        EXPECT_EQ(platform::cairo::bandHelpersOfLastFrame(target) > 0, helped) << width << " x " << height;
        target->Release();
        target = nullptr;
    }
}

}  // namespace
}  // namespace cairotest
