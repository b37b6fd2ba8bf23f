// The scenes, and the battle screen's drawing order on any painter.
#include "tests/bench_render/BattleFrame.h"

#include <algorithm>
#include <cwchar>

#include "battle/LevelState.h"

namespace benchrender {

namespace {

constexpr float kGroundTop = 0.9f;
constexpr float kSlot = 1.0f / 9.0f;
constexpr float kCellsAcross = 42.666668f;  // at 24 rows
constexpr float kWidthPerHeight = 1.7777778f;  // the 16:9 frames of the benchmarks

// A small fixed generator, so that every run draws the same made-up scene.
struct Sequence {
    std::uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

BattleScene mixedScene()
{
    BattleScene scene;
    Sequence random;
    for (int i = 0; i < 42; ++i) {
        const float startX = random.next();
        scene.missiles.push_back({startX, 0, startX + (random.next() - 0.5f) * 0.3f, random.next() * 0.85f});
    }
    const float bases[3] = {kSlot * 0.5f, 0.5f, 1 - kSlot * 0.5f};
    for (int i = 0; i < 30; ++i)
        scene.interceptors.push_back({bases[i % 3], 0.8f, random.next(), random.next() * 0.8f});
    for (int i = 0; i < 40; ++i)
        scene.blasts.push_back({random.next(), random.next() * 0.85f, (0.2f + 0.8f * random.next()) / 15.0f});
    return scene;
}

// The wave of the last level, laid out and aimed by the game's own rules: 9 missiles and one
// more every third level make 42 at level 99, and they take the nine targets in turn.
LevelState lastWave()
{
    LevelState level;
    level.initialize();
    level.citiesAtWaveStart = 0x3F;  // every city stands, as a new game begins
    while (level.levelIndex < level.maxLevelIndex) {
        level.missiles.clear();  // each wave's missiles are added to the list; only the last's count
        level.advanceLevel();
    }
    return level;
}

// Every missile in flight at its longest. A missile flies from a point on the top edge (any x from
// 0 to 1) straight to its target and is drawn from that point to its head, so its trail is
// longest from the top corner farther from the target, just before it arrives; the scene takes
// the whole path. With every city standing the targets are bases and cities alike; the longest
// paths (a base from the opposite corner) are about 1340 pixels at 1280 x 720, and every trail of
// the scene is as long as its target allows.
void addLongMissileTrails(BattleScene& scene, const LevelState& level)
{
    for (const Missile& missile : level.missiles) {
        const float corner = missile.targetX < 0.5f ? 1.0f : 0.0f;
        scene.missiles.push_back({corner, 0, missile.targetX, missile.targetY});
    }
}

// `count` blasts at full radius (1/15 of the height) in rows of `columns` over the field from the
// top down to `lowest`, each wholly on the frame: a blast is drawn as a disc and its rim, which
// cost more the more pixels they cover.
void addFullBlasts(BattleScene& scene, const LevelState& level, int count, int columns, float lowest)
{
    const float radius = level.blastMaxRadius;
    const float side = radius / kWidthPerHeight;  // the radius as a fraction of the width
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const auto column = static_cast<float>(i % columns);
        const auto row = static_cast<float>(i / columns);
        scene.blasts.push_back({side + (1 - 2 * side) * column / static_cast<float>(columns - 1),
                                radius + (lowest - radius) * row / static_cast<float>(std::max(rows - 1, 1)), radius});
    }
}

int interceptorsPerWave(const LevelState& level) { return level.ammo[0] + level.ammo[1] + level.ammo[2]; }

}  // namespace

BattleScene makeScene(Scene which)
{
    if (which == Scene::Mixed) return mixedScene();
    const LevelState level = lastWave();
    BattleScene scene;
    switch (which) {
    case Scene::LongTrails:
        // Every trail there can be at once (no blast yet, or some object would have burst): 42
        // missiles, and the 30 interceptors of a wave (10 per base). An interceptor flies from its
        // base to where the cursor was (anywhere on the frame) and its trail is longest to the top
        // corner farther from its base; the middle base's are shorter, to either corner. A frame
        // fires at most three, so the last ones fired are a few frames short of this when the first
        // arrive: the scene is the bound the rules come within a few frames of.
        addLongMissileTrails(scene, level);
        for (int base = 0; base < 3; ++base) {
            const LevelPoint from = level.launchPoints[base];
            for (int i = 0; i < level.ammo[base]; ++i) {
                const float corner = from.x < 0.5f ? 1.0f : from.x > 0.5f ? 0.0f : static_cast<float>(i % 2);
                scene.interceptors.push_back({from.x, from.y, corner, 0});
            }
        }
        break;
    case Scene::FullBlasts:
        // Every object of the wave bursts once (a missile when hit or when it arrives, an
        // interceptor at its target) and a blast reaches full radius one second after it began:
        // 42 + 30 blasts at full radius when they all burst together (as a bound: bursts a frame or
        // two apart are a few per cent smaller). Missiles burst on their paths (down to the cities
        // at 0.85), interceptors anywhere.
        addFullBlasts(scene, level, static_cast<int>(level.missilesPerWave) + interceptorsPerWave(level), 12, 0.85f);
        break;
    case Scene::TrailsAndBlasts:
        // The interceptors burst at full radius while every missile still flies at its longest:
        // the blasts stay above the missiles' heads (all near their targets at 0.8 and 0.85),
        // where they hit none of them.
        addLongMissileTrails(scene, level);
        addFullBlasts(scene, level, interceptorsPerWave(level), 10, 0.6f);
        break;
    case Scene::Mixed:
        break;
    }
    return scene;
}

namespace {

void drawAmmo(FramePainter& p, float x, int count)
{
    const float s = kSlot / 10.0f;
    int drawn = 0;
    for (int row = 0; drawn < count; ++row)
        for (int j = 0; j <= row && drawn < count; ++j, ++drawn)
            p.fillShape(FramePainter::Shape::Missile, x - row * s * 0.5f - s * 0.5f + j * s,
                        0.81f + row * 0.033333335f, 3);
}

}  // namespace

// Every scene has the same ground, full stacks with their three labels, six cities, cursor and
// text (9 characters in the labels, 7 of best score, 7 of score and 37 of a message line). A base
// that has fired has a smaller stack; the full one is drawn as the upper bound.
void drawBattleFrame(FramePainter& p, const BattleScene& scene, unsigned parts)
{
    p.setText({1, 1, 1, 1}, 16);
    if (parts & kClear) p.clear();

    // Terrain, bases and their stacks with the LOW/OUT labels' text (here: three labels).
    p.setText({0, 0, 1, 1}, 24);
    p.setBrushColour(2, {1, 1, 0, 1});
    if (parts & kGround) {
        p.fillRect(0, kGroundTop, 1.0f, 0.1f);
        p.fillShape(FramePainter::Shape::Base, 0, 0.8f, 2);
        p.fillShape(FramePainter::Shape::Base, 0.5f - kSlot * 0.5f, 0.8f, 2);
        p.fillShape(FramePainter::Shape::Base, 1 - kSlot, 0.8f, 2);
    }
    const float stacks[3] = {kSlot * 0.5f, 0.5f, 1 - kSlot * 0.5f};
    for (const float x : stacks) {
        if (parts & kGround) drawAmmo(p, x, scene.ammo);
        if (parts & kText) p.drawString(L"LOW", x - 0.03515625f, 0.93f, false);
    }

    // Six cities.
    const float w = kSlot;
    const float y = kGroundTop - 0.074074075f;
    const float l2 = 0.5f - w * 0.5f - 1.0f / 12;
    const float l3 = w * 0.5f + 0.5f;
    const float l5 = 1 - w - 1.0f / 12;
    const float slots[6] = {w, (l2 + 1.0f / 12 + w) * 0.5f - 1.0f / 24, l2, l3, (l5 + 1.0f / 12 + l3) * 0.5f - 1.0f / 24, l5};
    p.setBrushColour(2, {0, 1, 1, 1});
    for (const float left : slots) {
        if (!(parts & kCities)) break;
        p.fillShape(FramePainter::Shape::CityBack, left, y, 3);
        p.fillShape(FramePainter::Shape::CityFront, left + 0.010416666f, y, 2);
    }

    p.setBrushColour(3, {1, 0, 0, 1});
    if (parts & kTrails)
        for (const Trail& t : scene.missiles) p.drawTrail(t.x0, t.y0, t.x1, t.y1);
    p.setBrushColour(2, {0.5f, 0.5f, 0.5f, 1});
    p.setBrushColour(3, {0, 0, 1, 1});
    if (parts & kBlasts)
        for (const Disc& d : scene.blasts) p.fillCircle(d.x, d.y, d.radius, 1);

    const D2D1_SIZE_F size = p.size();
    for (const Trail& t : scene.interceptors) {
        if (!(parts & kTrails)) break;
        const float tx = t.x1 * size.width;
        const float ty = t.y1 * size.height;
        p.drawLine({tx - 8, ty - 8}, {tx + 8, ty + 8}, 2, 2.5f);
        p.drawLine({tx - 8, ty + 8}, {tx + 8, ty - 8}, 2, 2.5f);
        p.drawTrail(t.x0, t.y0, t.x1, t.y1);
    }

    p.setText({1, 1, 1, 1}, 24);
    if (parts & kText) {
        const std::wstring best = std::to_wstring(scene.best);
        p.drawString(best, (kCellsAcross - static_cast<float>(best.size())) / kCellsAcross * 0.5f, 0, false);
        wchar_t score[10] = {};
        std::swprintf(score, 10, L"%7u", static_cast<unsigned>(scene.score));
        p.drawString(score, 0, 0, false);
        const std::wstring message = L"LEVEL 12  BONUS 9999  CITIES 6  GO GO";
        p.drawString(message, (kCellsAcross - static_cast<float>(message.size())) / kCellsAcross * 0.5f, 0.45f, true);
    }

    // The cursor.
    if (!(parts & kTrails)) return;
    const float cx = 0.5f * size.width;
    const float cy = 0.4f * size.height;
    p.drawLine({cx - 8, cy}, {cx + 8, cy}, 1, 2.5f);
    p.drawLine({cx, cy - 8}, {cx, cy + 8}, 1, 2.5f);
}

}  // namespace benchrender
