// A battle model set up for a new game with its wave taken away, for tests that place their own things.
#pragma once

#include <gtest/gtest.h>

#include "battle/LevelState.h"

namespace battle_test {

// A missile that waits far in the future: it keeps the wave from ending and is never moved or hit.
inline Missile parkedMissile()
{
    return Missile{0.5f, 0.0f, 0.5f, 0.85f, 1.0e9, 0.5f, 0.0f, 4, false};
}

// A missile falling straight down the column x from startY towards target index 4 (city 1).
inline Missile fallingMissile(float x, float startY, double launchTime = 0.0)
{
    return Missile{x, startY, x, 0.95f, launchTime, x, startY, 4, false};
}

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(level.initialize());
        level.resetGame();
        level.missiles.clear();
        level.missiles.push_back(parkedMissile());
        level.running = true;
    }

    LevelState level;
};

}  // namespace battle_test
