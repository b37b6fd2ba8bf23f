// The bonus tally: counting and scoring the spare interceptors and the cities, the bonus-city test,
// and the step to the next level.
#include "battle/LevelDoneScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/LevelState.h"
#include "game/GameState.h"

namespace {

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
    if (auto beneath = game.takeTopScreen()) {
        beneath->render();
        game.pushScreen(std::move(beneath));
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
