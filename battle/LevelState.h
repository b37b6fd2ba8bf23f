// The battle model: the ground, the level's parameters, the moving things, the cursor and the score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "input/InputEvent.h"

struct LevelPoint {
    float x;
    float y;
};

struct Missile {
    float startX, startY;    // launch point on the top edge
    float targetX, targetY;  // copy of targets[target]
    double launchTime;       // wave time at which it starts to fly
    float x, y;              // current position
    std::int32_t target;     // 0..2 a base, 3..8 a city
    bool launched;           // set by the first step after launchTime; only launched ones are drawn
};

struct Interceptor {
    float startX, startY;    // the base's launch point
    float targetX, targetY;  // the cursor when fired; it bursts there
    double launchTime;       // clock when fired
    float x, y;              // current position
};

enum class BlastPhase : std::int32_t { Growing = 0, Shrinking = 1, Peak = 2 };

// The name a phase goes by in replays ("Growing", …).
const char* blastPhaseName(BlastPhase phase);

struct Blast {
    float x, y;             // centre
    double startTime;       // wave time at which it began
    float radius;           // current radius, a fraction of the height
    float previousRadius;   // radius before the last update
    bool finished;          // shrunk to nothing; removed at the end of the step
    BlastPhase phase;
};

class LevelState {
public:
    LevelState() = default;

    // Lays out the ground and seeds the generator; false when the targets cannot be allocated.
    bool initialize();
    // A new game: level 0, all cities, the first wave prepared.
    void resetGame();
    // Prepares a wave: cities, cursor, ammunition and missilesPerWave missiles.
    void startWave();
    // Rebuilds a pending bonus city, moves to the next level and prepares its wave.
    void advanceLevel();

    // The player's input for one frame: pause, cursor, firing.
    void handleInput(const InputEvent& event);
    // One simulation step at wave time now (seconds).
    void update(double now);
    void launchInterceptor(int k);
    void addBlast(LevelPoint point, double startTime);
    // One pass over the missiles; true when a blast destroyed one. first: index of the first new blast.
    bool moveMissiles(std::size_t& first);

    std::unique_ptr<LevelPoint[]> targets;  // 0..2 bases (left, middle, right), 3..8 cities 0..5
    std::uint64_t targetCount = 9;
    bool waveOver = false;
    bool movingUp = false, movingDown = false, movingLeft = false, movingRight = false;
    std::int32_t ammo[3] = {0, 0, 0};
    float interceptorSpeed = 0;
    float missileSpeed = 0;
    float blastGrowth = 1.0f / 15.0f;
    float blastMaxRadius = 1.0f / 15.0f;
    double clock = 0;
    float cursorX = 0, cursorY = 0;
    LevelPoint launchPoints[3] = {};
    std::vector<Interceptor> interceptors;
    std::vector<Missile> missiles;
    std::vector<Blast> blasts;
    std::uint32_t citiesAlive = 0;
    std::uint32_t citiesAtWaveStart = 0;
    std::uint32_t levelIndex = 0;
    std::int32_t multiplier = 1;
    std::int32_t pointsPerMissile = 5;
    std::int32_t pointsPerCity = 100;
    float baseWidth = 1.0f / 9.0f;
    std::uint32_t maxLevelIndex = 99;
    std::uint32_t bonusCitiesAwarded = 0;
    std::uint32_t bonusCityEvery = 10000;
    std::uint32_t highScore = 0;
    std::uint32_t score = 0;
    std::uint32_t missilesPerWave = 9;
    std::int32_t cityCount = 6;
    bool running = false;
    bool newWave = false;
    bool bonusCityPending = false;
    std::int32_t bonusCityCursor = 0;
    std::int32_t nextTarget = 0;
};
