// The bench page's battle frames as the desktop draws them: each scene of bench_render once, at
// 1280 x 720, without its text, written as <scene>.png into the folder given. The browser tests
// hold the page's frames (?frames) against these, pixel for pixel.
// usage: battle-frames FOLDER
#include <cstdio>
#include <string>

#include "platform/headless/control.h"
#include "tests/bench_render/RendererPainter.h"
#include "tests/bench_render/Stage.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: battle-frames FOLDER\n");
        return 2;
    }
    platform::headless::reset();
    benchrender::Stage stage(1280, 720);
    if (!stage.ok) {
        std::fprintf(stderr, "battle-frames: the device resources could not be made\n");
        return 1;
    }
    benchrender::RendererPainter painter(stage.renderer);
    for (const auto& named : benchrender::kScenes) {
        stage.renderer.renderTarget->BeginDraw();
        benchrender::drawBattleFrame(painter, benchrender::makeScene(named.scene), benchrender::kDrawnAlike);
        std::string problem;
        const std::string path = std::string(argv[1]) + "/" + named.name + ".png";
        if (FAILED(stage.renderer.renderTarget->EndDraw(nullptr, nullptr)) || !platform::headless::lastFrame() ||
            !platform::headless::writePng(*platform::headless::lastFrame(), path, &problem)) {
            std::fprintf(stderr, "battle-frames: %s: %s\n", path.c_str(),
                         problem.empty() ? "not drawn" : problem.c_str());
            return 1;
        }
    }
    return 0;
}
