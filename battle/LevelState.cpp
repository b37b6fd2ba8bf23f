// The battle model's set-up: the ground layout, a new game, the spawning of a wave and the step to the next level.
#include "battle/LevelState.h"

#include <new>
#include <string>

#include "game/GameState.h"
#include "platform/crt.h"

namespace {

constexpr float kCityWidth = 1.0f / 12.0f;          // 0.083333336, one city slot
constexpr float kHalfCityWidth = kCityWidth / 2.0f;  // 0.041666668, centre of a city slot
constexpr float kBaseY = 0.8f;                       // launch points and base targets
constexpr float kCityY = 0.85f;                      // city targets
constexpr std::uint32_t kAllCities = 0x3F;
constexpr std::int32_t kFirstCityTarget = 3;         // city k is target 3 + k
constexpr std::int32_t kAmmoPerBase = 10;
constexpr float kStartInterceptorSpeed = 2.0f;
constexpr float kStartMissileSpeed = 0.05f;
constexpr float kMissileSpeedStep = 0.01f;           // added per level
constexpr std::uint32_t kStartMissilesPerWave = 9;
constexpr float kRandRange = 32767.0f;               // the generator's top value: startX in [0, 1]
constexpr float kLaunchTimeDivisor = 3276.0f;        // launch times in [0, 32767 / 3276] s

}  // namespace

const char* blastPhaseName(BlastPhase phase)
{
    switch (phase) {
    case BlastPhase::Growing: return "Growing";
    case BlastPhase::Shrinking: return "Shrinking";
    case BlastPhase::Peak: return "Peak";
    }
    return "?";
}

bool LevelState::initialize()
{
    cursorX = 0.5f;
    cursorY = 0.5f;

    // Every value below is computed in 32-bit floats, in this order, so the layout is the same everywhere.
    const float w = baseWidth;
    const float cw = kCityWidth;
    const float hw = kHalfCityWidth;
    const float halfW = w * 0.5f;
    launchPoints[0] = {halfW, kBaseY};         // left base, 1/18
    launchPoints[1] = {0.5f, kBaseY};          // middle base
    launchPoints[2] = {1.0f - halfW, kBaseY};  // right base, 17/18

    srand(static_cast<unsigned>(time(nullptr)));

    try {
        targets = std::make_unique<LevelPoint[]>(targetCount);
    } catch (const std::bad_alloc&) {
        targets.reset();
        return false;
    }
    if (targetCount < 9)
        return true;  // a shorter table (never so in the game) keeps its points zeroed

    targets[0] = launchPoints[0];
    targets[1] = launchPoints[1];
    targets[2] = launchPoints[2];
    const float rightGapLeft = 1.0f - w - cw;  // left edge of city 0's slot
    const float middleRight = halfW + 0.5f;    // right edge of the middle base slot
    const float leftGapLeft = 0.5f - halfW - cw;
    targets[3] = {rightGapLeft + hw, kCityY};
    targets[4] = {(rightGapLeft + cw + middleRight) * 0.5f, kCityY};
    targets[5] = {middleRight + hw, kCityY};
    targets[6] = {leftGapLeft + hw, kCityY};
    targets[7] = {(leftGapLeft + cw + w) * 0.5f, kCityY};
    targets[8] = {w + hw, kCityY};
    return true;
}

void LevelState::resetGame()
{
    bonusCityCursor = 0;
    nextTarget = 0;
    missilesPerWave = kStartMissilesPerWave;
    bonusCityPending = false;
    bonusCitiesAwarded = 0;
    waveOver = false;
    clock = 0;

    highScore = 0;
    score = 0;
    std::wstring bestName;
    GameState::instance().highScores.getEntry(0, bestName, highScore);

    missiles.clear();
    interceptors.clear();
    blasts.clear();

    interceptorSpeed = kStartInterceptorSpeed;
    missileSpeed = kStartMissileSpeed;
    citiesAlive = kAllCities;
    citiesAtWaveStart = kAllCities;
    levelIndex = 0;
    multiplier = 1;
    startWave();
}

void LevelState::startWave()
{
    citiesAlive = citiesAtWaveStart;
    cursorX = 0.5f;
    cursorY = 0.5f;
    newWave = true;
    for (auto& count : ammo)
        count = kAmmoPerBase;

    // Without a laid-out ground there is nothing to aim at: the wave comes without missiles.
    if (!targets || targetCount == 0)
        return;

    for (std::uint32_t n = 0; n < missilesPerWave; ++n) {
        std::int64_t t = nextTarget;
        if (t >= kFirstCityTarget) {
            // Destroyed cities are passed over; a run past city 5 wraps round to the left base.
            while (t - kFirstCityTarget < cityCount && !((citiesAtWaveStart >> (t - kFirstCityTarget)) & 1u))
                ++t;
            t = static_cast<std::int64_t>(static_cast<std::uint64_t>(t) % targetCount);
            nextTarget = static_cast<std::int32_t>(t);
        }

        const int r1 = rand() & kCrtRandMax;  // start x first, then launch time
        const int r2 = rand() & kCrtRandMax;
        const float startX = static_cast<float>(r1) / kRandRange;
        const double launchTime = static_cast<float>(r2) / kLaunchTimeDivisor;
        const LevelPoint aim = targets[static_cast<std::size_t>(t)];

        const Missile missile{startX, 0.0f, aim.x, aim.y, launchTime, startX, 0.0f,
                              static_cast<std::int32_t>(t), false};
        // Running out of memory costs the wave this missile, not the game.
        try {
            missiles.push_back(missile);
        } catch (const std::bad_alloc&) {
        }
        nextTarget = static_cast<std::int32_t>((static_cast<std::uint64_t>(nextTarget) + 1u) % targetCount);
    }
}

void LevelState::advanceLevel()
{
    if (bonusCityPending && cityCount > 0) {
        bonusCityPending = false;
        // A cursor can only be negative if set from outside; it is brought into 0..cityCount-1 first.
        std::int32_t c = ((bonusCityCursor % cityCount) + cityCount) % cityCount;
        bonusCityCursor = c;
        for (std::int32_t tries = 0; tries < cityCount; ++tries) {
            const std::uint32_t bit = 1u << c;
            if (!(citiesAtWaveStart & bit)) {
                citiesAtWaveStart |= bit;
                bonusCityCursor = (c + 1) % cityCount;
                break;
            }
            c = (c + 1) % cityCount;
            bonusCityCursor = c;
        }
    }
    bonusCityPending = false;

    waveOver = false;
    // A new wave's time starts at 0: shots fired before its first step then carry time 0 and fly,
    // instead of carrying the last wave's clock and vanishing at that first step.
    clock = 0;

    std::uint32_t m;
    ++levelIndex;
    if (levelIndex > maxLevelIndex) {
        levelIndex = maxLevelIndex;
        m = maxLevelIndex;
    } else {
        missileSpeed += kMissileSpeedStep;
        if (levelIndex % 3 == 0)
            ++missilesPerWave;
        m = levelIndex;
    }
    multiplier = static_cast<std::int32_t>(m / 2u + 1u);
    startWave();
}
