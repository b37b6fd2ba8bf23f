// Game over: the growing red disc, "THE END", and the initials entry that InitialsEntry holds.
#pragma once

#include "app/ScreenBase.h"

class GameOverScreen : public ScreenBase {
public:
    GameOverScreen() = default;

    void reserved() override {}
    void render() override;
    // Advances the clock and hands the elapsed time to the initials entry, which may leave the screen.
    bool update(std::int64_t nowNs) override;
};
