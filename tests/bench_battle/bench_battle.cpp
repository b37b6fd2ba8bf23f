// How long one battle step takes on the fullest wave: 42 missiles, 30 interceptors and 40 blasts.
#include <benchmark/benchmark.h>

#include "battle/LevelState.h"

namespace {

constexpr int kMissiles = 42;
constexpr int kInterceptors = 30;
constexpr int kBlasts = 40;
constexpr double kNow = 5.0;  // wave time of the measured step

// Missiles fall down the left half and blasts burn in the right half, so no step destroys anything:
// every missile is tested against every blast in full, and since positions and radii are recomputed
// from the clock, repeating the step at the same time does the same work each time.
LevelState worstCaseWave()
{
    LevelState level;
    level.initialize();
    level.interceptorSpeed = 2.0f;
    level.missileSpeed = 1.04f / 8;  // slow enough that none lands by kNow
    level.running = true;
    level.citiesAlive = level.citiesAtWaveStart = 0x3F;
    for (int i = 0; i < kMissiles; ++i) {
        const float x = 0.05f + 0.009f * static_cast<float>(i);
        level.missiles.push_back(Missile{x, 0.0f, x, 0.85f, 0.1 * (i % 10), x, 0.0f, 3 + i % 6, false});
    }
    for (int i = 0; i < kInterceptors; ++i) {
        const LevelPoint from = level.launchPoints[i % 3];
        const float aimX = 0.6f + 0.01f * static_cast<float>(i);
        level.interceptors.push_back(Interceptor{from.x, from.y, aimX, 0.05f, kNow - 0.1, from.x, from.y});
    }
    for (int i = 0; i < kBlasts; ++i) {
        const float x = 0.6f + 0.0085f * static_cast<float>(i);
        const float y = 0.3f + 0.0075f * static_cast<float>(i);
        level.blasts.push_back(Blast{x, y, kNow - 0.05 * (i % 19) - 0.05, 0.0f, 0.0f, false, BlastPhase::Growing});
    }
    return level;
}

void BM_SimulationStep(benchmark::State& state)
{
    LevelState level = worstCaseWave();
    level.update(kNow);  // the blasts take their phases once
    for (auto _ : state) {
        level.update(kNow);
        benchmark::DoNotOptimize(level.missiles.data());
        benchmark::ClobberMemory();
    }
    if (level.missiles.size() != kMissiles || level.blasts.size() != kBlasts ||
        level.interceptors.size() != kInterceptors)
        state.SkipWithError("the wave changed under the step");
}
BENCHMARK(BM_SimulationStep);

void BM_StartWave42(benchmark::State& state)
{
    LevelState level;
    level.initialize();
    level.citiesAtWaveStart = 0x15;  // three cities standing, so the target skip runs
    level.missilesPerWave = kMissiles;
    for (auto _ : state) {
        level.missiles.clear();
        level.startWave();
        benchmark::DoNotOptimize(level.missiles.data());
    }
}
BENCHMARK(BM_StartWave42);

}  // namespace
