// The screen the game opens on: three red lines, and the high-score table laid over it every 5 s.
#pragma once

#include "app/ScreenBase.h"

class TitleScreen : public ScreenBase {
public:
    TitleScreen() = default;

    void reserved() override {}
    void render() override;
    bool update(std::int64_t nowNs) override;
    // Each return from the high-score table starts a full 5 s of title again.
    void resume() override;

    static constexpr double kShowSeconds = 5.0;  // time before the table covers the title
};
