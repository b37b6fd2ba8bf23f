// The battle itself: the player's input for one frame and one step of interceptors, blasts and missiles.
#include <bit>
#include <cmath>
#include <new>

#include "battle/LevelState.h"
#include "game/GameState.h"

namespace {

// Cursor steps per frame, exact as 32-bit floats; the horizontal ones are the vertical ones x 9/16.
constexpr float kVerticalFull = std::bit_cast<float>(0x3B83126Fu);     // 0.004
constexpr float kVerticalHalf = std::bit_cast<float>(0x3B03126Fu);     // 0.002
constexpr float kHorizontalFull = std::bit_cast<float>(0x3B1374BDu);   // 0.00225
constexpr float kHorizontalHalf = std::bit_cast<float>(0x3A9374BDu);   // 0.001125
constexpr float kAspect = std::bit_cast<float>(0x3FE38E39u);           // 1.7777778, 16 / 9
constexpr std::uint32_t kAllCities = 0x3F;
constexpr std::int32_t kBaseCount = 3;
constexpr std::int32_t kFirstCityTarget = 3;

// One axis of the cursor. The latches remember which of two opposite keys went down first; that key
// then moves the cursor by half steps while both are held. When both go down in the same poll the
// increasing key (down, right) wins.
void moveAxis(KeyState decreaseKey, KeyState increaseKey, float& position, bool& movingDecrease,
              bool& movingIncrease, float full, float half)
{
    bool halfDone = false;
    if (!isDown(decreaseKey)) {
        movingDecrease = false;
    } else if (movingIncrease) {
        position = std::fmin(position + half, 1.0f);
        halfDone = true;
    } else if (!isDown(increaseKey)) {
        position = std::fmax(position - full, 0.0f);
        movingDecrease = true;
    }

    if (!isDown(increaseKey)) {
        movingIncrease = false;
    } else if (movingDecrease) {
        position = std::fmax(position - half, 0.0f);
    } else if (!halfDone) {
        position = std::fmin(position + full, 1.0f);
        movingIncrease = true;
    }
}

// Distance covered after d seconds at speed, multiplied in 64 bits and rounded to 32.
float travelled(float speed, double d)
{
    return static_cast<float>(static_cast<double>(speed) * d);
}

// How far back from now the arrival lies, as a share of the time flown. A distance so short that
// it rounds to zero (possible only when dist is zero too) means arrival at launch.
float overshootShare(float s, float dist)
{
    return s > 0.0f ? (s - dist) / s : 1.0f;
}

// Moves an interceptor or missile `s` along the line from its start to its target and gives the
// line's length; false when `s` reaches the target, and the shot is then left where it was.
template <typename Shot>
bool flyAlongLine(Shot& shot, float s, float& dist)
{
    const float dx = shot.targetX - shot.startX;
    const float dy = shot.targetY - shot.startY;
    dist = std::sqrt(dy * dy + dx * dx);
    if (!(dist > s))
        return false;
    shot.x = s / dist * dx + shot.startX;
    shot.y = s / dist * dy + shot.startY;
    return true;
}

// Half-axis b of a blast's hit ellipse for its phase.
float hitRadius(const Blast& blast, float maxRadius)
{
    switch (blast.phase) {
    case BlastPhase::Growing: return blast.radius;
    case BlastPhase::Shrinking: return blast.previousRadius;  // the larger one, before the last update
    case BlastPhase::Peak: return maxRadius;
    }
    return 0.0f;
}

// The ellipse test; a point on the rim counts as hit, a blast of zero size hits nothing.
bool hits(const Blast& blast, float maxRadius, float x, float y)
{
    const float b = hitRadius(blast, maxRadius);
    if (!(b > 0.0f))
        return false;
    const float a = b / kAspect;
    const float ex = x - blast.x;
    const float ey = y - blast.y;
    return (ex * ex) / (a * a) + (ey * ey) / (b * b) <= 1.0f;
}

}  // namespace

void LevelState::handleInput(const InputEvent& event)
{
    // The rest of the event still counts after the pause menu opens: the cursor moves and shots fire.
    if (event.escape == KeyState::Pressed)
        GameState::instance().setMode(GameMode::Menu, true);

    moveAxis(event.up, event.down, cursorY, movingUp, movingDown, kVerticalFull, kVerticalHalf);
    moveAxis(event.left, event.right, cursorX, movingLeft, movingRight, kHorizontalFull, kHorizontalHalf);

    const KeyState fire[kBaseCount] = {event.fire1, event.fire2, event.fire3};
    for (int k = 0; k < kBaseCount; ++k) {
        if (fire[k] == KeyState::Pressed && !waveOver && ammo[k] > 0) {
            launchInterceptor(k);
            --ammo[k];
        }
    }
}

void LevelState::launchInterceptor(int k)
{
    if (k < 0 || k >= kBaseCount)
        return;  // there are only three bases
    GameState::instance().sound.play(SoundFire);
    const LevelPoint start = launchPoints[k];
    // Running out of memory loses this one shot, not the game.
    try {
        interceptors.push_back({start.x, start.y, cursorX, cursorY, clock, start.x, start.y});
    } catch (const std::bad_alloc&) {
    }
}

void LevelState::addBlast(LevelPoint point, double startTime)
{
    try {
        blasts.push_back({point.x, point.y, startTime, 0.0f, 0.0f, false, BlastPhase::Growing});
    } catch (const std::bad_alloc&) {
        return;  // out of memory: no blast, and no sound for it
    }
    GameState::instance().sound.play(SoundExplosion);
}

void LevelState::update(double now)
{
    // A wave time that is not a number would land every missile at once; such a step is skipped.
    if (!running || std::isnan(now))
        return;
    clock = now;

    for (std::size_t i = 0; i < interceptors.size();) {
        Interceptor& shot = interceptors[i];
        const double d = clock - shot.launchTime;
        if (d <= 0) {
            interceptors.erase(interceptors.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float s = travelled(interceptorSpeed, d);
        float dist = 0.0f;
        if (flyAlongLine(shot, s, dist)) {
            ++i;
            continue;
        }
        const LevelPoint burst{shot.targetX, shot.targetY};
        const double arrival = clock - static_cast<double>(overshootShare(s, dist)) * d;
        interceptors.erase(interceptors.begin() + static_cast<std::ptrdiff_t>(i));
        addBlast(burst, arrival);
    }

    // Blasts from i0 on; after a pass with hits, the blasts those hits made get their first update
    // in this same step and the missiles are passed over again.
    std::size_t i0 = 0;
    for (;;) {
        for (std::size_t i = i0; i < blasts.size();) {
            Blast& blast = blasts[i];
            const double d = clock - blast.startTime;
            if (d < 0) {
                blasts.erase(blasts.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const float r = travelled(blastGrowth, d);
            blast.previousRadius = blast.radius;
            if (blastMaxRadius > r) {
                blast.radius = r;
            } else {
                blast.phase = blast.phase == BlastPhase::Growing ? BlastPhase::Peak : BlastPhase::Shrinking;
                const float q = 2.0f * blastMaxRadius - r;
                if (q > 0.0f) {
                    blast.radius = q;
                } else {
                    blast.radius = 0.0f;
                    blast.finished = true;
                }
            }
            ++i;
        }
        std::size_t first = 0;
        if (!moveMissiles(first))
            break;
        i0 = first;
    }

    std::erase_if(blasts, [](const Blast& blast) { return blast.finished; });

    if (missiles.empty()) {
        waveOver = true;
        if (blasts.empty())
            GameState::instance().setMode(GameMode::LevelDone, false);
    }
}

bool LevelState::moveMissiles(std::size_t& first)
{
    bool hit = false;
    for (std::size_t i = 0; i < missiles.size();) {
        Missile& missile = missiles[i];
        const double d = clock - missile.launchTime;
        if (d <= 0) {
            ++i;  // still waiting for its launch time
            continue;
        }
        missile.launched = true;
        const float s = travelled(missileSpeed, d);
        float dist = 0.0f;
        if (flyAlongLine(missile, s, dist)) {
            bool destroyed = false;
            for (const Blast& blast : blasts) {
                if (hits(blast, blastMaxRadius, missile.x, missile.y)) {
                    destroyed = true;
                    break;
                }
            }
            if (!destroyed) {
                ++i;
                continue;
            }
            // Whoever made the blast, the player scores the missile.
            score += static_cast<std::uint32_t>(pointsPerMissile * multiplier);
            if (!hit) {
                first = blasts.size();
                hit = true;
            }
            addBlast({missile.x, missile.y}, clock);
            missiles.erase(missiles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }

        // Arrived: it bursts on its target, and arriving missiles are not tested against blasts.
        const LevelPoint burst{missile.targetX, missile.targetY};
        const double arrival = clock - static_cast<double>(overshootShare(s, dist)) * d;
        const std::int32_t target = missile.target;
        addBlast(burst, arrival);
        if (target >= 0 && target < kBaseCount) {
            ammo[target] = 0;  // the base loses its interceptors for the rest of the wave
        } else if (target >= kFirstCityTarget && target - kFirstCityTarget < cityCount) {
            const std::uint32_t bit = 1u << (target - kFirstCityTarget);
            if (citiesAlive & bit) {
                citiesAlive &= ~bit;
                // The game ends at once; this pass and step go on with the model alone.
                if (!(citiesAlive & kAllCities))
                    GameState::instance().setMode(GameMode::GameOver, false);
            }
        }
        missiles.erase(missiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return hit;
}
