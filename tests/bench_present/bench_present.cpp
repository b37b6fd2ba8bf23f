// How long finding a frame's changed rows takes, for frames like the title's (black but for three
// lines of text): one equal to the last (all a still screen costs), one with a single changed row;
// the shown frame compared whole, and with its one-colour rows remembered. The shown frame is pushed
// out of the caches before each comparison, as sixteen milliseconds of other work would leave it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/linux/ChangedRows.h"

namespace {

using platform::desktop::changedRows;
using platform::desktop::RowImage;
using platform::desktop::ShownRows;

// Reads enough other memory to evict a frame from every cache level.
void evictCaches()
{
    static std::vector<std::uint64_t> other(64u << 20 >> 3);  // 64 MB
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < other.size(); i += 8) sum += other[i]++;
    benchmark::DoNotOptimize(sum);
}

// A title-like frame: black, with text in three bands of rows (a fifth of the frame).
std::vector<std::uint32_t> titleFrame(int width, int height)
{
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (const auto& [from, to] : {std::pair{0.20, 0.28}, {0.42, 0.52}, {0.76, 0.80}})
        for (int y = static_cast<int>(from * height); y < static_cast<int>(to * height); ++y)
            for (int x = width / 4; x < 3 * width / 4; x += 7) frame[static_cast<std::size_t>(y) * width + x] = 0xFFE00000u;
    return frame;
}

enum class Way { Whole, RememberingOneColourRows };

void compareFrames(benchmark::State& state, Way way, bool oneRowChanged)
{
    const int width = static_cast<int>(state.range(0));
    const int height = width * 9 / 16;
    const std::vector<std::uint32_t> shown = titleFrame(width, height);
    std::vector<std::uint32_t> drawn = shown;
    if (oneRowChanged) drawn[static_cast<std::size_t>(height / 2) * width + 3] = 0xFFFFFFFFu;
    const RowImage drawnImage{drawn.data(), width * 4};
    const RowImage shownImage{shown.data(), width * 4};
    ShownRows remembered;
    remembered.changed(shownImage, shownImage, width, height);  // as after the frame before
    for (auto _ : state) {
        state.PauseTiming();
        evictCaches();
        for (std::size_t i = 0; i < drawn.size(); i += 16) benchmark::DoNotOptimize(drawn[i]);  // just drawn
        state.ResumeTiming();
        if (way == Way::Whole) {
            benchmark::DoNotOptimize(changedRows(drawnImage, shownImage, width, height));
        } else {
            benchmark::DoNotOptimize(remembered.changed(drawnImage, shownImage, width, height));
            state.PauseTiming();
            remembered.changed(shownImage, shownImage, width, height);  // the shown frame again
            state.ResumeTiming();
        }
    }
}

BENCHMARK_CAPTURE(compareFrames, EqualWhole, Way::Whole, false)->Arg(1280)->Arg(1920)->Iterations(300);
BENCHMARK_CAPTURE(compareFrames, EqualRemembering, Way::RememberingOneColourRows, false)
    ->Arg(1280)
    ->Arg(1920)
    ->Iterations(300);
BENCHMARK_CAPTURE(compareFrames, OneRowWhole, Way::Whole, true)->Arg(1280)->Arg(1920)->Iterations(300);
BENCHMARK_CAPTURE(compareFrames, OneRowRemembering, Way::RememberingOneColourRows, true)
    ->Arg(1280)
    ->Arg(1920)
    ->Iterations(300);

}  // namespace
