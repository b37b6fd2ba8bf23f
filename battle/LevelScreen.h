// The battle screen: keeps wave time, drives the simulation and draws the battle.
#pragma once

#include "app/ScreenBase.h"

class LevelScreen : public ScreenBase {
public:
    LevelScreen() = default;

    void reserved() override {}
    void render() override;
    // Restarts wave time when a new wave was prepared, then runs one simulation step.
    bool update(std::int64_t nowNs) override;

    float groundTop = 0.9f;        // top of the ground band, a fraction of the height
    float baseWidth = 1.0f / 9.0f; // one base slot, a fraction of the width

private:
    // The ground band, the three base mounds and their stacks of interceptors.
    void drawTerrain();
    // A pyramid of up to 15 interceptor icons centred on x, with LOW/OUT while the wave runs.
    void drawAmmo(float x, std::int32_t count);
    // The standing cities in their six slots.
    void drawCities();
    // Each interceptor's grey aim mark and its blue trail.
    void drawInterceptors();
};
