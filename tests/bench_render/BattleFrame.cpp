// The battle screen's drawing order on a made-up worst-case scene.
#include "tests/bench_render/BattleFrame.h"

#include <string>

namespace benchrender {

namespace {

constexpr float kGroundTop = 0.9f;
constexpr float kSlot = 1.0f / 9.0f;
constexpr float kCellsAcross = 42.666668f;  // at 24 rows

// A small fixed generator, so that every run draws the same scene.
struct Sequence {
    std::uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void drawAmmo(Renderer& r, float x, int count)
{
    const float s = kSlot / 10.0f;
    int drawn = 0;
    for (int row = 0; drawn < count; ++row)
        for (int j = 0; j <= row && drawn < count; ++j, ++drawn)
            r.fillShape(r.missileGeometry, x - row * s * 0.5f - s * 0.5f + j * s, 0.81f + row * 0.033333335f, 3);
}

void setBrush(Renderer& r, std::size_t index, D2D1_COLOR_F colour)
{
    if (index < r.brushes.size() && r.brushes[index] != nullptr) r.brushes[index]->SetColor(&colour);
}

}  // namespace

BattleScene worstCaseScene()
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

void drawBattleFrame(Renderer& r, const BattleScene& scene, unsigned parts)
{
    r.textColour = {1, 1, 1, 1};
    if (parts & kClear) r.clear();
    r.textRows = 24;

    // Terrain, bases and their stacks with the LOW/OUT labels' text (here: three labels).
    r.textColour = {0, 0, 1, 1};
    setBrush(r, 2, {1, 1, 0, 1});
    if (parts & kGround) {
        r.fillRect(0, kGroundTop, 1.0f, 0.1f);
        r.fillShape(r.baseGeometry, 0, 0.8f, 2);
        r.fillShape(r.baseGeometry, 0.5f - kSlot * 0.5f, 0.8f, 2);
        r.fillShape(r.baseGeometry, 1 - kSlot, 0.8f, 2);
    }
    const float stacks[3] = {kSlot * 0.5f, 0.5f, 1 - kSlot * 0.5f};
    for (const float x : stacks) {
        if (parts & kGround) drawAmmo(r, x, scene.ammo);
        if (parts & kText) r.drawString(L"LOW", x - 0.03515625f, 0.93f, false);
    }

    // Six cities.
    const float w = kSlot;
    const float y = kGroundTop - 0.074074075f;
    const float l2 = 0.5f - w * 0.5f - 1.0f / 12;
    const float l3 = w * 0.5f + 0.5f;
    const float l5 = 1 - w - 1.0f / 12;
    const float slots[6] = {w, (l2 + 1.0f / 12 + w) * 0.5f - 1.0f / 24, l2, l3, (l5 + 1.0f / 12 + l3) * 0.5f - 1.0f / 24, l5};
    setBrush(r, 2, {0, 1, 1, 1});
    for (const float left : slots) {
        if (!(parts & kCities)) break;
        r.fillShape(r.cityBackGeometry, left, y, 3);
        r.fillShape(r.cityFrontGeometry, left + 0.010416666f, y, 2);
    }

    setBrush(r, 3, {1, 0, 0, 1});
    if (parts & kTrails)
        for (const Trail& t : scene.missiles) r.drawTrail(t.x0, t.y0, t.x1, t.y1);
    setBrush(r, 2, {0.5f, 0.5f, 0.5f, 1});
    setBrush(r, 3, {0, 0, 1, 1});
    if (parts & kBlasts)
        for (const Disc& d : scene.blasts) r.fillCircle(d.x, d.y, d.radius, 1);

    const D2D1_SIZE_F size = r.renderTarget->GetSize();
    for (const Trail& t : scene.interceptors) {
        if (!(parts & kTrails)) break;
        const float tx = t.x1 * size.width;
        const float ty = t.y1 * size.height;
        r.renderTarget->DrawLine({tx - 8, ty - 8}, {tx + 8, ty + 8}, r.brushes[2], 2.5f, nullptr);
        r.renderTarget->DrawLine({tx - 8, ty + 8}, {tx + 8, ty - 8}, r.brushes[2], 2.5f, nullptr);
        r.drawTrail(t.x0, t.y0, t.x1, t.y1);
    }

    // Text: 9 in the labels above, 7 of best score, 7 of score, and 37 of a message line.
    r.textColour = {1, 1, 1, 1};
    if (parts & kText) {
        const std::wstring best = std::to_wstring(scene.best);
        r.drawString(best, (kCellsAcross - static_cast<float>(best.size())) / kCellsAcross * 0.5f, 0, false);
        r.drawNumber(scene.score, 0, 0, 7);
        const std::wstring message = L"LEVEL 12  BONUS 9999  CITIES 6  GO GO";
        r.drawString(message, (kCellsAcross - static_cast<float>(message.size())) / kCellsAcross * 0.5f, 0.45f, true);
    }

    // The cursor.
    if (!(parts & kTrails)) return;
    const float cx = 0.5f * size.width;
    const float cy = 0.4f * size.height;
    r.renderTarget->DrawLine({cx - 8, cy}, {cx + 8, cy}, r.brushes[1], 2.5f, nullptr);
    r.renderTarget->DrawLine({cx, cy - 8}, {cx, cy + 8}, r.brushes[1], 2.5f, nullptr);
}

}  // namespace benchrender
