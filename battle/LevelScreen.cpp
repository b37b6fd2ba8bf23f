// The battle screen's update (wave time and the simulation step) and its drawing.
#include "battle/LevelScreen.h"

#include <algorithm>
#include <string>

#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {

constexpr std::int32_t kBattleTextRows = 24;
constexpr float kCrossHalf = 8.0f;          // half the length of the cursor's and aim marks' lines, DIPs
constexpr float kLineWidth = 2.5f;          // cursor and aim-mark lines, DIPs
constexpr float kMoundTop = 0.8f;           // top of the base mounds
constexpr float kGroundHeight = 0.1f;       // the ground band over the bottom tenth
constexpr std::int32_t kMostIcons = 15;     // icons one stack shows at most
constexpr float kFirstIconRow = 0.81f;      // top of a stack's first row
constexpr float kIconRowStep = 0.033333335f;  // 1/30 between two rows of a stack
constexpr std::int32_t kLowAmmo = 3;        // stacks of 1 to 3 are labelled LOW
constexpr float kLabelHalf = 0.03515625f;   // 1.5 cells at 24 rows: centres a three-letter label
constexpr float kLabelTop = 0.93f;
constexpr float kCityHeight = 0.074074075f; // 2/27: a city's top above the ground
constexpr float kCityFrontInset = 0.010416666f;  // 1/96: the front block's offset in a city
constexpr float kTwelfth = 1.0f / 12.0f;
constexpr float kTwentyFourth = 1.0f / 24.0f;
constexpr std::size_t kWhiteBrush = 1;
constexpr std::size_t kShapeBrush = 2;
constexpr std::size_t kTrailBrush = 3;

// Lines drawn straight on the target: the cursor and the aim marks.
void drawLine(Renderer& renderer, D2D1_POINT_2F from, D2D1_POINT_2F to, std::size_t brush)
{
    if (renderer.renderTarget == nullptr || brush >= renderer.brushes.size()) return;
    renderer.renderTarget->DrawLine(from, to, renderer.brushes[brush], kLineWidth, nullptr);
}

}  // namespace

void LevelScreen::render()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const LevelState& level = game.level;

    renderer.textColour = kWhite;
    renderer.clear();
    const std::wstring best = std::to_wstring(std::max(level.score, level.highScore));
    renderer.textRows = kBattleTextRows;

    drawTerrain();
    drawCities();

    // Enemy trails in red, each with a white dot at its head; a missile still waiting is not drawn.
    setBrushColour(renderer, kTrailBrush, kRed);
    for (const Missile& missile : level.missiles)
        if (missile.launched) renderer.drawTrail(missile.startX, missile.startY, missile.x, missile.y);

    // Grey for the aim marks, and the trail brush blue again for the interceptors.
    setBrushColour(renderer, kShapeBrush, kGrey);
    setBrushColour(renderer, kTrailBrush, kBlue);
    for (const Blast& blast : level.blasts) renderer.fillCircle(blast.x, blast.y, blast.radius, kWhiteBrush);

    drawInterceptors();

    renderer.textColour = kWhite;
    renderer.drawString(best, centredX(kCellsAt24, best.size()), 0, false);
    renderer.drawNumber(level.score, 0, 0, 7);

    // The cursor only while the battle itself is current: 16 DIPs whatever the window size.
    if (active && renderer.renderTarget != nullptr) {
        const D2D1_SIZE_F size = renderer.renderTarget->GetSize();
        const float cx = level.cursorX * size.width;
        const float cy = level.cursorY * size.height;
        drawLine(renderer, {cx - kCrossHalf, cy}, {cx + kCrossHalf, cy}, kWhiteBrush);
        drawLine(renderer, {cx, cy - kCrossHalf}, {cx, cy + kCrossHalf}, kWhiteBrush);
    }
}

void LevelScreen::drawTerrain()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const LevelState& level = game.level;

    renderer.textColour = kBlue;  // the LOW/OUT labels
    setBrushColour(renderer, kShapeBrush, kYellow);
    renderer.fillRect(0, groundTop, 1.0f, kGroundHeight);
    renderer.fillShape(renderer.baseGeometry, 0, kMoundTop, kShapeBrush);
    renderer.fillShape(renderer.baseGeometry, 0.5f - baseWidth * 0.5f, kMoundTop, kShapeBrush);
    renderer.fillShape(renderer.baseGeometry, 1 - baseWidth, kMoundTop, kShapeBrush);

    drawAmmo(baseWidth * 0.5f, level.ammo[0]);
    drawAmmo(0.5f, level.ammo[1]);
    drawAmmo(1 - baseWidth * 0.5f, level.ammo[2]);
}

void LevelScreen::drawAmmo(float x, std::int32_t count)
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;

    const float pitch = baseWidth / 10;  // 1/90, one icon
    // A stack can't be below empty; a negative count shows as an empty base.
    const std::int32_t shown = std::clamp(count, 0, kMostIcons);
    std::int32_t drawn = 0;
    for (std::int32_t row = 0; drawn < shown; ++row) {
        const float rowLeft = x - static_cast<float>(row) * pitch * 0.5f - pitch * 0.5f;
        const float rowTop = kFirstIconRow + static_cast<float>(row) * kIconRowStep;
        for (std::int32_t j = 0; j <= row && drawn < shown; ++j, ++drawn)
            renderer.fillShape(renderer.missileGeometry, rowLeft + static_cast<float>(j) * pitch, rowTop, kTrailBrush);
    }

    // The labels only while the wave runs: the tally empties the stacks without them.
    if (!game.level.running) return;
    if (shown == 0)
        renderer.drawString(L"OUT", x - kLabelHalf, kLabelTop, false);
    else if (shown <= kLowAmmo)
        renderer.drawString(L"LOW", x - kLabelHalf, kLabelTop, false);
}

void LevelScreen::drawCities()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const LevelState& level = game.level;

    const float top = groundTop - kCityHeight;  // the city's bottom meets the ground
    const float w = baseWidth;
    float slots[6];
    slots[0] = w;
    slots[2] = 0.5f - w * 0.5f - kTwelfth;
    slots[1] = (slots[2] + kTwelfth + w) * 0.5f - kTwentyFourth;
    slots[3] = w * 0.5f + 0.5f;
    slots[5] = 1 - w - kTwelfth;
    slots[4] = (slots[5] + kTwelfth + slots[3]) * 0.5f - kTwentyFourth;

    setBrushColour(renderer, kShapeBrush, kCyan);
    for (int k = 0; k < 6; ++k) {
        if ((level.citiesAlive & (1u << k)) == 0) continue;  // a destroyed city leaves its slot empty
        const float left = slots[5 - k];                      // city k stands in slot 5 - k
        renderer.fillShape(renderer.cityBackGeometry, left, top, kTrailBrush);
        renderer.fillShape(renderer.cityFrontGeometry, left + kCityFrontInset, top, kShapeBrush);
    }
}

void LevelScreen::drawInterceptors()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;
    const D2D1_SIZE_F size = renderer.renderTarget != nullptr ? renderer.renderTarget->GetSize() : D2D1_SIZE_F{0, 0};

    for (const Interceptor& interceptor : game.level.interceptors) {
        const float tx = interceptor.targetX * size.width;
        const float ty = interceptor.targetY * size.height;
        drawLine(renderer, {tx - kCrossHalf, ty - kCrossHalf}, {tx + kCrossHalf, ty + kCrossHalf}, kShapeBrush);
        drawLine(renderer, {tx - kCrossHalf, ty + kCrossHalf}, {tx + kCrossHalf, ty - kCrossHalf}, kShapeBrush);
        renderer.drawTrail(interceptor.startX, interceptor.startY, interceptor.x, interceptor.y);
    }
}

bool LevelScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    LevelState& level = GameState::instance().level;
    const bool waveWasPrepared = level.newWave;
    level.newWave = false;
    if (waveWasPrepared) {
        // The wave begins at wave time 0, and stopped whatever ended the one before (its tally, game
        // over, the menu's way to the title): this update takes no step, so a shot fired before it
        // carries time 0 and flies from the next update on.
        savedElapsedSeconds = 0;
        elapsedSeconds = 0;
        level.running = false;
    } else {
        level.running = true;
    }
    // The step may end the game and replace this screen: nothing of it is used afterwards.
    level.update(elapsedSeconds);
    return true;
}
