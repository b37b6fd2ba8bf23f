// Battle frames for the drawing benchmarks: the scenes, and the battle screen's drawing order over
// a painter that is either the game's Renderer or a first port's plain Cairo calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d2d.h"

namespace benchrender {

struct Trail {
    float x0, y0, x1, y1;
};
struct Disc {
    float x, y, radius;
};

struct BattleScene {
    std::vector<Trail> missiles;      // enemy trails
    std::vector<Trail> interceptors;  // interceptor trails, each with its aim mark at its target
    std::vector<Disc> blasts;         // blasts with their rims
    int ammo = 10;                    // every base's stack is full
    std::uint32_t score = 1234567;
    std::uint32_t best = 7654321;
};

enum class Scene {
    // A made-up busy frame, the benchmark's first: 42 short trails, 30 interceptors and 40 blasts of
    // any size. No wave reaches it (each of a wave's 72 objects flies or has burst, never both).
    Mixed,
    LongTrails,       // every missile and interceptor of the largest wave in flight, at its longest
    FullBlasts,       // every missile and interceptor of that wave burst at once, at full radius
    TrailsAndBlasts,  // every missile at its longest, every interceptor burst at full radius
};

BattleScene makeScene(Scene scene);

// Each scene with the name the benchmarks and their pages give it.
struct NamedScene {
    const char* name;
    Scene scene;
};
inline constexpr NamedScene kScenes[] = {
    {"mixed", Scene::Mixed},
    {"long_trails", Scene::LongTrails},
    {"full_blasts", Scene::FullBlasts},
    {"trails_and_blasts", Scene::TrailsAndBlasts},
};

// What a battle frame is drawn with: the Renderer's operations, and the lines the battle screen
// draws on the target itself (aim marks, cursor).
class FramePainter {
public:
    virtual ~FramePainter() = default;
    virtual D2D1_SIZE_F size() = 0;
    virtual void setBrushColour(std::size_t brush, D2D1_COLOR_F colour) = 0;
    virtual void setText(D2D1_COLOR_F colour, std::int32_t rows) = 0;
    virtual void clear() = 0;
    virtual void fillRect(float x, float y, float w, float h) = 0;
    enum class Shape { Base, Missile, CityBack, CityFront };
    virtual void fillShape(Shape shape, float x, float y, std::size_t brush) = 0;
    virtual void drawTrail(float x0, float y0, float x1, float y1) = 0;
    virtual void fillCircle(float x, float y, float radius, std::size_t brush) = 0;
    virtual void drawString(const std::wstring& text, float x, float y, bool emphasised) = 0;
    virtual void drawLine(D2D1_POINT_2F from, D2D1_POINT_2F to, std::size_t brush, float width) = 0;
};

// What a frame is made of, to time the parts one by one.
enum Part : unsigned {
    kClear = 1,
    kGround = 2,  // ground band, mounds, stacks
    kCities = 4,
    kTrails = 8,  // missile and interceptor trails with aim marks, and the cursor
    kBlasts = 16,
    kText = 32,
    kAllParts = 63,
};

// The parts the page's frames are held to the desktop's by: all but the text, whose glyphs FreeType
// and Cairo, built for WebAssembly by another compiler, round a level apart at a few pixels.
inline constexpr unsigned kDrawnAlike = kAllParts & ~kText;

// One frame of the scene (or of some of its parts), in the battle screen's order.
void drawBattleFrame(FramePainter& painter, const BattleScene& scene, unsigned parts = kAllParts);

}  // namespace benchrender
