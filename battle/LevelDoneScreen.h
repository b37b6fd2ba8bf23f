// The tally after a level: spare interceptors, then surviving cities, a bonus city, the next level.
#pragma once

#include <cstdint>

#include "app/ScreenBase.h"

class LevelState;

class LevelDoneScreen : public ScreenBase {
public:
    // Stops the battle, keeps its survivors for the next wave and takes the counts from it.
    explicit LevelDoneScreen(LevelState& level);

    void reserved() override {}
    void render() override;
    bool update(std::int64_t nowNs) override;

    double citySeconds = 0.25;    // counting time per city
    double missileSeconds = 0.1;  // counting time per spare interceptor
    double holdSeconds = 3.0;     // time the finished tally stays
    std::int32_t citiesLeft = 0;
    std::int32_t missilesLeft = 0;
    std::int32_t missilePoints = 0;
    std::int32_t cityPoints = 0;
    std::int32_t missileBonus = 0;
    std::int32_t cityBonus = 0;
    std::int32_t missilesCounted = 0;
    std::int32_t citiesCounted = 0;
    bool missilesDone = false;     // the interceptor count is over; the city row is shown
    std::int32_t missilesScored = 0;
    std::int32_t citiesScored = 0;
    bool bonusCityShown = false;
    bool bonusCheckPending = true;

private:
    void runBonusCityTest(LevelState& level);
};
