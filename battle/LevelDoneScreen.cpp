// The bonus tally: counting and scoring the spare interceptors and the cities, the bonus-city test,
// and the step to the next level.
#include "battle/LevelDoneScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/LevelState.h"
#include "game/GameState.h"
#include "screens/ScreenDrawing.h"

using namespace screendraw;

namespace {

constexpr std::int32_t kHeadingRows = 16;
constexpr std::int32_t kTallyRows = 24;
constexpr float kHeadingY = 0.2f;
constexpr float kNumbersX = 0.2859375f;        // left of the 7-cell bonus numbers
constexpr float kMissileNumberY = 0.39583334f;  // centres the number on the icon row
constexpr float kCityNumberY = 0.5162037f;      // centres the number on the first city row
constexpr float kRowsLeft = 0.5f;               // where the icon row and the city block begin
constexpr float kIconRowY = 0.4f;
// An icon's or a city's column reads left to right: i x (1/90), then x 1.25, then + 0.5, each step
// rounded to a 32-bit float (a precomputed pitch would differ by one ulp for some i).
constexpr float kIconStep = 1.0f / 90;
constexpr float kCityStep = 1.0f / 12;
constexpr float kSpread = 1.25f;
constexpr float kCityBlockY = 0.5f;
constexpr float kCityRowStep = 0.1f;
constexpr std::int32_t kCitiesPerRow = 3;
constexpr float kCityFrontInset = 0.010416666f;  // 1/96: the front block's offset in a city
constexpr float kBonusCityY = 0.75f;
constexpr std::size_t kCityBrush = 2;
constexpr std::size_t kIconBrush = 3;
const std::wstring kBonusPoints = L"BONUS POINTS";
const std::wstring kBonusCity = L"BONUS CITY";

constexpr std::uint32_t kAllSixCities = 0x3F;

// The bits of citiesAlive that stand for cities.
std::uint32_t cityMask(std::int32_t cityCount)
{
    if (cityCount <= 0) return 0;
    if (cityCount >= 32) return ~0u;
    return (1u << cityCount) - 1u;
}

// How many whole counting steps fit into t, never more than left.
std::int32_t countedBy(double t, double stepSeconds, std::int32_t left)
{
    const double steps = std::trunc(t / stepSeconds);
    if (!(steps < static_cast<double>(left))) return left;  // also catches a step of 0 s
    return static_cast<std::int32_t>(steps);
}

}  // namespace

LevelDoneScreen::LevelDoneScreen(LevelState& level)
{
    // The survivors are what the next wave starts with; the simulation stops.
    level.citiesAtWaveStart = level.citiesAlive;
    level.running = false;
    missilesLeft = level.ammo[0] + level.ammo[1] + level.ammo[2];
    citiesLeft = std::popcount(level.citiesAlive & cityMask(level.cityCount));
    missilePoints = level.pointsPerMissile * level.multiplier;
    cityPoints = level.pointsPerCity * level.multiplier;
}

void LevelDoneScreen::render()
{
    GameState& game = GameState::instance();
    // The paused battle beneath draws first; it clears the target.
    game.renderScreenBeneath();
    if (!active) return;  // the pause menu covers the tally

    Renderer& renderer = game.renderer;
    renderer.textColour = kBlue;
    renderer.textRows = kHeadingRows;
    renderer.drawString(kBonusPoints, centredX(kCellsAt16, kBonusPoints.size()), kHeadingY, false);

    renderer.textColour = kWhite;
    renderer.textRows = kTallyRows;
    setBrushColour(renderer, kIconBrush, kBlue);
    setBrushColour(renderer, kCityBrush, kCyan);

    renderer.drawNumber(static_cast<std::uint32_t>(std::max(missileBonus, 0)), kNumbersX, kMissileNumberY, 7);
    for (std::int32_t i = 0; i < missilesCounted; ++i) {
        const float x = kRowsLeft + static_cast<float>(i) * kIconStep * kSpread;
        renderer.fillShape(renderer.missileGeometry, x, kIconRowY, kIconBrush);
    }

    // The city block only once every interceptor is counted.
    if (missilesDone) {
        renderer.drawNumber(static_cast<std::uint32_t>(std::max(cityBonus, 0)), kNumbersX, kCityNumberY, 7);
        for (std::int32_t i = 0; i < citiesCounted; ++i) {
            const float x = kRowsLeft + static_cast<float>(i % kCitiesPerRow) * kCityStep * kSpread;
            const float y = kCityBlockY + static_cast<float>(i / kCitiesPerRow) * kCityRowStep;
            renderer.fillShape(renderer.cityBackGeometry, x, y, kIconBrush);
            renderer.fillShape(renderer.cityFrontGeometry, x + kCityFrontInset, y, kCityBrush);
        }
    }

    if (bonusCityShown) {
        renderer.textRows = kTallyRows;
        renderer.textColour = kRed;
        renderer.drawString(kBonusCity, centredX(kCellsAt24, kBonusCity.size()), kBonusCityY, false);
    }
}

void LevelDoneScreen::runBonusCityTest(LevelState& level)
{
    bool awarded = false;
    // Only when a city was lost; the quotient, not the crossing, decides, so several multiples of
    // the interval passed at once still rebuild one city. An interval of 0 never awards a city.
    if ((level.citiesAtWaveStart & kAllSixCities) != kAllSixCities && level.bonusCityEvery != 0) {
        const std::uint32_t reached = level.score / level.bonusCityEvery;
        if (reached > level.bonusCitiesAwarded) {
            level.bonusCityPending = true;
            level.bonusCitiesAwarded = reached;
            awarded = true;
        }
    }
    bonusCityShown = awarded;
    if (awarded) GameState::instance().sound.play(SoundBonus);
}

bool LevelDoneScreen::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    GameState& game = GameState::instance();
    LevelState& level = game.level;
    const double t = elapsedSeconds;

    missilesDone = true;
    const double g = (missilesLeft + 1) * missileSeconds;  // end of the interceptor count
    const double h = g + (citiesLeft + 1) * citySeconds;   // end of the city count

    if (t <= g) {
        missilesCounted = countedBy(t, missileSeconds, missilesLeft);
        missileBonus = missilesCounted * missilePoints;
        missilesDone = false;
    } else if (t < h) {
        missilesCounted = missilesLeft;
        missileBonus = missilesLeft * missilePoints;
        citiesCounted = countedBy(t - g, citySeconds, citiesLeft);
        cityBonus = citiesCounted * cityPoints;
    } else if (t > h + holdSeconds) {
        // The next level: this screen is discarded, nothing of it is used afterwards.
        game.setMode(GameMode::NextLevel, false);
        return true;
    } else {
        missilesCounted = missilesLeft;
        missileBonus = missilesLeft * missilePoints;
        citiesCounted = citiesLeft;
        cityBonus = citiesLeft * cityPoints;
        if (bonusCheckPending) {
            bonusCheckPending = false;
            runBonusCityTest(level);
        }
    }

    if (missilesScored < missilesCounted) {
        const std::int32_t d = missilesCounted - missilesScored;
        level.score += static_cast<std::uint32_t>(d * missilePoints);
        // Off the stacks one at a time, the left base first.
        for (std::int32_t i = 0; i < d; ++i) {
            auto base = std::find_if(std::begin(level.ammo), std::end(level.ammo), [](std::int32_t a) { return a > 0; });
            if (base == std::end(level.ammo)) break;
            --*base;
        }
        missilesScored = missilesCounted;
        game.sound.play(SoundCount);
    }

    if (citiesScored < citiesCounted) {
        const std::int32_t d = citiesCounted - citiesScored;
        level.score += static_cast<std::uint32_t>(d * cityPoints);
        // The lowest standing cities (drawn rightmost) disappear first.
        const std::uint32_t mask = cityMask(level.cityCount);
        for (std::int32_t i = 0; i < d; ++i) {
            const std::uint32_t standing = level.citiesAlive & mask;
            if (standing == 0) break;
            level.citiesAlive &= ~(standing & (~standing + 1u));
        }
        citiesScored = citiesCounted;
        game.sound.play(SoundCount);
    }
    return true;
}
