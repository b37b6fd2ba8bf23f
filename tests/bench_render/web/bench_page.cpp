// The busiest battle frames of bench_render drawn and shown in the browser: each frame through the
// game's Renderer into the web backend's window, handed over and put on the page's canvas, timed
// from BeginDraw to the end of EndDraw. Built by the web build for tools/web/measure.js, which
// reads the figures from the page's console; never part of the game's page. The page's clock is
// the browser's, which tells time to a tenth of a millisecond.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/WindowIdentity.h"
#include "platform/cairo/inspect/Inspect.h"
#include "platform/web/PageImports.h"
#include "tests/bench_render/RendererPainter.h"

namespace {

using benchrender::Scene;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUp = 20;
constexpr int kFrames = 300;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

double nowMs() { return vantorel_page_now_ms(); }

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
    Renderer renderer;
    D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                      reinterpret_cast<void**>(&renderer.factory));
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory, reinterpret_cast<IUnknown**>(&renderer.writeFactory));
    renderer.writeFactory->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                            DWRITE_FONT_STRETCH_NORMAL, 45.0f, L"en-us", &renderer.textFormat);
    renderer.textFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    renderer.textFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    const D2D1_RENDER_TARGET_PROPERTIES properties{};
    const D2D1_HWND_RENDER_TARGET_PROPERTIES window{hwnd, {kWidth, kHeight}, D2D1_PRESENT_OPTIONS_NONE};
    renderer.factory->CreateHwndRenderTarget(&properties, &window, &renderer.renderTarget);
    if (hwnd == nullptr || renderer.renderTarget == nullptr ||
        FAILED(renderer.createDeviceResources(renderer.renderTarget, renderer.textFormat, renderer.factory))) {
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
    const struct {
        const char* name;
        Scene scene;
    } scenes[] = {{"mixed", Scene::Mixed}, {"long_trails", Scene::LongTrails}, {"full_blasts", Scene::FullBlasts},
                  {"trails_and_blasts", Scene::TrailsAndBlasts}};
    for (const auto& [name, which] : scenes) {
        const benchrender::BattleScene scene = benchrender::makeScene(which);
        std::vector<double> times;
        std::vector<double> drawn;  // the same up to the finished pixels, before the hand-over
        for (int i = 0; i < kWarmUp + kFrames; ++i) {
            const D2D1_COLOR_F shade{static_cast<float>(++frame % 8) / 8192, 0, 0, 1};
            clearColour->SetColor(&shade);
            const double start = nowMs();
            target->BeginDraw();
            benchrender::drawBattleFrame(painter, scene, benchrender::kAllParts);
            platform::cairo::finishPendingDrawing(target);
            const double pixels = nowMs();
            target->EndDraw(nullptr, nullptr);
            if (i >= kWarmUp) {
                times.push_back(nowMs() - start);
                drawn.push_back(pixels - start);
            }
        }
        std::sort(times.begin(), times.end());
        std::sort(drawn.begin(), drawn.end());
        std::printf("bench %s %dx%d median_ms %.3f min_ms %.3f drawn_median_ms %.3f\n", name, kWidth, kHeight,
                    times[times.size() / 2], times.front(), drawn[drawn.size() / 2]);
    }
    vantorel_page_ended(0);
    return 0;
}
