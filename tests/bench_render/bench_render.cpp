// How long the busiest battle frames take to draw, at the reference size and at 4K, through the
// game's Renderer and, in the same run, drawn naively with Cairo.
//
//   BattleFrame/<scene>/<size>       BeginDraw to EndDraw: the clear, every drawing call and the
//                                    window's hand-over of the finished frame, every band drawn
//                                    anew, with helper threads where the game uses them
//   BattleFrameAlone/<scene>/<size>  the same drawn by the calling thread alone (no helpers)
//   BattleFrameDrawn/<scene>/<size>  the same without the hand-over
//   NaiveFrame/<scene>/<size>        the scene drawn by plain Cairo calls into an image (a first
//                                    port's drawing, with no hand-over at all)
//   BattleFrameFixed/<scene>/<size>  21 frames drawn alone, for repeatable instruction counts under
//                                    callgrind (the first frame fills the caches)
//   BattleFramePart/<scene>/<part>/<size>  one part of the frame, drawn alone, to see where time goes
//
// Real time is the figure; CPU time is that of the whole process, every thread included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/cairo/inspect/Inspect.h"
#include "platform/headless/control.h"
#include "tests/bench_render/NaivePainter.h"
#include "tests/bench_render/RendererPainter.h"

namespace {

using benchrender::BattleScene;
using benchrender::Scene;

// A Renderer with everything made, on a window target of the given pixel size.
struct Stage {
    Renderer renderer;
    bool ok = false;

    Stage(UINT32 width, UINT32 height)
    {
        D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                          reinterpret_cast<void**>(&renderer.factory));
        DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                            reinterpret_cast<IUnknown**>(&renderer.writeFactory));
        renderer.writeFactory->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 45.0f, L"en-us",
                                                &renderer.textFormat);
        renderer.textFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
        renderer.textFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
        const D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES window{reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBE7C)),
                                                        {width, height}, D2D1_PRESENT_OPTIONS_NONE};
        renderer.factory->CreateHwndRenderTarget(&properties, &window, &renderer.renderTarget);
        ok = renderer.renderTarget != nullptr &&
             SUCCEEDED(renderer.createDeviceResources(renderer.renderTarget, renderer.textFormat, renderer.factory));
    }
};

void countFrames(benchmark::State& state)
{
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

using Size = std::pair<int, int>;

void fastFrames(benchmark::State& state, Size size, Scene which, unsigned parts, bool handOver, bool helped)
{
    platform::headless::reset();
    Stage stage(static_cast<UINT32>(size.first), static_cast<UINT32>(size.second));
    if (!stage.ok) {
        state.SkipWithError("the device resources could not be made");
        return;
    }
    const BattleScene scene = benchrender::makeScene(which);
    benchrender::RendererPainter painter(stage.renderer);
    ID2D1HwndRenderTarget* target = stage.renderer.renderTarget;
    platform::cairo::setBandHelpers(target, helped ? platform::cairo::BandHelpers::AsNeeded
                                                   : platform::cairo::BandHelpers::Never);
    // The window target leaves bands whose shapes its memory holds already as they are, and this
    // scene stands still: its clear's colour goes round eight reds below 1/2000, all of which make
    // black pixels, so that each frame draws every band, as a battle frame in which every band
    // changed does (comparisons with what the memory holds included). The round is longer than
    // the target's count of frame buffers, so no buffer meets its own last frame again.
    ID2D1SolidColorBrush* clearColour = stage.renderer.brushes[0];
    constexpr std::size_t kShades = 8;
    std::size_t frame = 0;
    for (auto _ : state) {
        const D2D1_COLOR_F shade{static_cast<float>(++frame % kShades) / 8192, 0, 0, 1};
        clearColour->SetColor(&shade);
        target->BeginDraw();
        benchrender::drawBattleFrame(painter, scene, parts);
        HRESULT hr = S_OK;
        if (handOver) {
            hr = target->EndDraw(nullptr, nullptr);
        } else {
            platform::cairo::finishPendingDrawing(target);  // the pixels are done here
            state.PauseTiming();
            hr = target->EndDraw(nullptr, nullptr);
            state.ResumeTiming();
        }
        if (FAILED(hr)) {
            state.SkipWithError("EndDraw failed");
            break;
        }
    }
    countFrames(state);
}

void naiveFrames(benchmark::State& state, Size size, Scene which)
{
    platform::headless::reset();
    const auto [width, height] = size;
    Stage stage(static_cast<UINT32>(width), static_cast<UINT32>(height));
    if (!stage.ok) {
        state.SkipWithError("the device resources could not be made");
        return;
    }
    const BattleScene scene = benchrender::makeScene(which);
    benchrender::NaivePainter painter(stage.renderer, width, height);
    for (auto _ : state) {
        benchrender::drawBattleFrame(painter, scene);
        painter.finish();
    }
    if (!painter.ok()) state.SkipWithError("Cairo failed");
    countFrames(state);
}

const std::pair<const char*, Scene> kScenes[] = {
    {"mixed", Scene::Mixed},
    {"long_trails", Scene::LongTrails},
    {"full_blasts", Scene::FullBlasts},
    {"trails_and_blasts", Scene::TrailsAndBlasts},
};
const Size kSizes[] = {{1280, 720}, {3840, 2160}};
const std::pair<const char*, unsigned> kParts[] = {
    {"clear", benchrender::kClear},   {"ground", benchrender::kGround}, {"cities", benchrender::kCities},
    {"trails", benchrender::kTrails}, {"blasts", benchrender::kBlasts}, {"text", benchrender::kText},
};

std::string sizeName(const Size& size)
{
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}

// With --benchmark_repetitions each figure also gets its fastest repetition beside the median: on a
// shared machine the fastest is the one least disturbed by others.
benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b)
{
    return b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void registerAll()
{
    for (const auto& [sceneName, scene] : kScenes)
        for (const Size& size : kSizes) {
            const std::string suffix = std::string("/") + sceneName + "/" + sizeName(size);
            timed(benchmark::RegisterBenchmark(("BattleFrame" + suffix).c_str(), fastFrames, size, scene,
                                               benchrender::kAllParts, true, true));
            timed(benchmark::RegisterBenchmark(("BattleFrameAlone" + suffix).c_str(), fastFrames, size, scene,
                                               benchrender::kAllParts, true, false));
            timed(benchmark::RegisterBenchmark(("NaiveFrame" + suffix).c_str(), naiveFrames, size, scene));
            timed(benchmark::RegisterBenchmark(("BattleFrameDrawn" + suffix).c_str(), fastFrames, size, scene,
                                               benchrender::kAllParts, false, true));
            timed(benchmark::RegisterBenchmark(("BattleFrameFixed" + suffix).c_str(), fastFrames, size, scene,
                                               benchrender::kAllParts, true, false))
                ->Iterations(21);
            for (const auto& [partName, part] : kParts) {
                const std::string name = std::string("BattleFramePart/") + sceneName + "/" + partName + "/" + sizeName(size);
                timed(benchmark::RegisterBenchmark(name.c_str(), fastFrames, size, scene, part, false, false));
            }
        }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
