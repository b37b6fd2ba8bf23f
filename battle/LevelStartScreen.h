// The level announcement: six warning beeps over the still battle, then the wave begins.
#pragma once

#include <cstdint>
#include <string>

#include "app/ScreenBase.h"

class LevelStartScreen : public ScreenBase {
public:
    // Takes the level's multiplier, capped at 99, as its text.
    LevelStartScreen();

    void reserved() override {}
    void render() override;
    bool update(std::int64_t nowNs) override;

    std::wstring multiplierText;
    double duration = 1.5;       // seconds until the screen hands over
    double beepInterval = 0.25;  // seconds between two warning sounds
    std::int32_t beepsPlayed = 0;
    double nextBeepTime = 0;     // elapsedSeconds after which the next warning sound plays
    std::int32_t beepCount = 6;
};
