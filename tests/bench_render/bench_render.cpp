// How long the fullest battle frame takes to draw, at the reference size and at 4K. The window's
// hand-over at EndDraw (the headless backend copies the frame) is left out of the timing; every
// drawing call's pixels are finished inside it.
#include <benchmark/benchmark.h>

#include <utility>

#include "platform/cairo/Inspect.h"
#include "platform/headless/control.h"
#include "tests/bench_render/BattleFrame.h"

namespace {

using benchrender::BattleScene;

// A Renderer with everything made, on a window target of the given pixel size.
struct Stage {
    Renderer renderer;

    explicit Stage(UINT32 width, UINT32 height)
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
    bool ok = false;
};

void drawFrames(benchmark::State& state, unsigned parts)
{
    platform::headless::reset();
    Stage stage(static_cast<UINT32>(state.range(0)), static_cast<UINT32>(state.range(1)));
    if (!stage.ok) {
        state.SkipWithError("the device resources could not be made");
        return;
    }
    const BattleScene scene = benchrender::worstCaseScene();
    for (auto _ : state) {
        stage.renderer.renderTarget->BeginDraw();
        benchrender::drawBattleFrame(stage.renderer, scene, parts);
        platform::cairo::finishPendingDrawing(stage.renderer.renderTarget);  // the pixels are done here
        state.PauseTiming();
        const HRESULT hr = stage.renderer.renderTarget->EndDraw(nullptr, nullptr);
        state.ResumeTiming();
        if (FAILED(hr)) {
            state.SkipWithError("EndDraw failed");
            break;
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void BattleFrame(benchmark::State& state) { drawFrames(state, benchrender::kAllParts); }
BENCHMARK(BattleFrame)->Args({1280, 720})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed number of frames, for repeatable instruction counts under callgrind
// (--benchmark_filter=BattleFrameFixed); the first frame fills the caches.
BENCHMARK(BattleFrame)
    ->Name("BattleFrameFixed")
    ->Args({1280, 720})
    ->Args({3840, 2160})
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parts alone, to see where a frame's time goes.
void BattleFramePart(benchmark::State& state) { drawFrames(state, static_cast<unsigned>(state.range(2))); }
BENCHMARK(BattleFramePart)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{3840, 2160}})
            for (const unsigned part : {benchrender::kClear, benchrender::kGround, benchrender::kCities,
                                        benchrender::kTrails, benchrender::kBlasts, benchrender::kText})
                b->Args({w, h, part});
    })
    ->ArgNames({"w", "h", "part"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
