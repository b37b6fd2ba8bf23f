// The busiest battle frames of bench_render drawn and shown in the browser: each frame through the
// game's Renderer into the web backend's window, handed over and put on the page's canvas, timed
// from BeginDraw to the end of EndDraw. Built by the web build for tools/web/measure.js, which
// reads the figures from the page's console, and for the browser tests, which read its frames;
// never part of the game's page. The page's clock is the browser's, which tells time to a tenth
// of a millisecond.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <emscripten.h>

#include "app/WindowIdentity.h"
#include "platform/cairo/inspect/Inspect.h"
#include "platform/web/PageImports.h"
#include "tests/bench_render/RendererPainter.h"
#include "tests/bench_render/Stage.h"

namespace {

using benchrender::Scene;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The browser compiles each WebAssembly function quickly first and again, optimised, once it has
// run a while, in the background: the first scene's first frames were still partly the quick
// code with fewer frames to warm up.
constexpr int kWarmUp = 200;
constexpr int kFrames = 300;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

double nowMs() { return vantorel_page_now_ms(); }

// The number given as `name` in the page's address (?name=N), 0 for a name without one, or -1.
int pageAsks(const char* name)
{
    return EM_ASM_INT(
        {
            const value = new URLSearchParams(location.search).get(UTF8ToString($0));
            return value === null ? -1 : Number(value);
        },
        name);
}

}  // namespace

int main()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);
    const HWND hwnd = CreateWindowExA(0, kClassName, "bench_render", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr,
                                      nullptr, nullptr, nullptr);
    benchrender::Stage stage(kWidth, kHeight, hwnd);
    Renderer& renderer = stage.renderer;
    if (hwnd == nullptr || !stage.ok) {
        std::fprintf(stderr, "bench: the device resources could not be made\n");
        vantorel_page_ended(1);
        return 1;
    }
    benchrender::RendererPainter painter(renderer);
    ID2D1HwndRenderTarget* target = renderer.renderTarget;
    // As bench_render: the clear's colour goes round eight reds below 1/2000 (all black pixels), so
    // that every band of every frame is drawn and shown anew.
    ID2D1SolidColorBrush* clearColour = renderer.brushes[0];
    std::size_t frame = 0;
    // ?frames draws each scene once, shows it and waits for the page to show it, and does nothing
    // more: the browser tests hold these frames against what battle-frames draws on the desktop.
    if (pageAsks("frames") >= 0) {
        for (const auto& named : benchrender::kScenes) {
            target->BeginDraw();
            benchrender::drawBattleFrame(painter, benchrender::makeScene(named.scene), benchrender::kDrawnAlike);
            target->EndDraw(nullptr, nullptr);
            vantorel_page_wait_frame();
        }
        vantorel_page_ended(0);
        return 0;
    }
    // With ?paced each frame waits for the next animation frame, as the game's loop does: the
    // browser shows it meanwhile (a WebGL screen's upload and drawing go on in the browser's
    // graphics process), and the next frame meets what that left. Without, the frames follow each
    // other at once, as bench_render's do.
    const bool paced = pageAsks("paced") >= 0;
    // ?parts=N draws only those parts of each frame (benchrender::Part's bits), to see where the time
    // goes, as bench_render's BattleFramePart does.
    const int asked = pageAsks("parts");
    const unsigned parts = asked > 0 ? static_cast<unsigned>(asked) & benchrender::kAllParts : benchrender::kAllParts;
    for (const auto& [name, which] : benchrender::kScenes) {
        const benchrender::BattleScene scene = benchrender::makeScene(which);
        std::vector<double> times;
        std::vector<double> drawn;  // the same up to the finished pixels, before the hand-over
        for (int i = 0; i < kWarmUp + kFrames; ++i) {
            const D2D1_COLOR_F shade{static_cast<float>(++frame % 8) / 8192, 0, 0, 1};
            clearColour->SetColor(&shade);
            const double start = nowMs();
            target->BeginDraw();
            benchrender::drawBattleFrame(painter, scene, parts);
            platform::cairo::finishPendingDrawing(target);
            const double pixels = nowMs();
            target->EndDraw(nullptr, nullptr);
            if (i >= kWarmUp) {
                times.push_back(nowMs() - start);
                drawn.push_back(pixels - start);
            }
            if (paced) vantorel_page_wait_frame();
        }
        // The mean, beside the median: the page's clock steps by a tenth of a millisecond, and the
        // mean of many frames tells the figure closer than that.
        const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
        std::sort(times.begin(), times.end());
        std::sort(drawn.begin(), drawn.end());
        std::printf("bench %s %dx%d median_ms %.3f min_ms %.3f drawn_median_ms %.3f mean_ms %.4f frames %d\n", name,
                    kWidth, kHeight, times[times.size() / 2], times.front(), drawn[drawn.size() / 2], mean,
                    kWarmUp + kFrames);
    }
    vantorel_page_ended(0);
    return 0;
}
