// The fullest battle frame the game can show, drawn with the Renderer the way the battle screen
// draws it, from a fixed made-up scene (no simulation needed).
#pragma once

#include <vector>

#include "render/Renderer.h"

namespace benchrender {

struct Trail {
    float x0, y0, x1, y1;
};
struct Disc {
    float x, y, radius;
};

struct BattleScene {
    std::vector<Trail> missiles;      // 42 enemy trails
    std::vector<Trail> interceptors;  // 30 interceptor trails, each with its aim mark at the head
    std::vector<Disc> blasts;         // 40 blasts
    int ammo = 10;                    // every base's stack is full
    std::uint32_t score = 1234567;
    std::uint32_t best = 7654321;
};

// The worst case: 42 missile trails, 30 interceptors with aim marks, 40 blasts, 6 cities, full
// stacks and 60 characters of text.
BattleScene worstCaseScene();

// What a frame is made of, to time the parts one by one.
enum Part : unsigned {
    kClear = 1,
    kGround = 2,     // ground band, mounds, stacks
    kCities = 4,
    kTrails = 8,     // missile and interceptor trails with aim marks, and the cursor
    kBlasts = 16,
    kText = 32,
    kAllParts = 63,
};

// One frame of it (or of some of its parts), between the target's BeginDraw and EndDraw.
void drawBattleFrame(Renderer& renderer, const BattleScene& scene, unsigned parts = kAllParts);

}  // namespace benchrender
