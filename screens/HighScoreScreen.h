// The high-score table of the title cycle: the eight rows revealed one by one, then back to the title.
#pragma once

#include <string>

#include "app/ScreenBase.h"

class HighScoreScreen : public ScreenBase {
public:
    // bonusText: the decimal digits of the bonus-city interval, for the footer line.
    explicit HighScoreScreen(std::wstring bonusText);

    void reserved() override {}
    void render() override;
    bool update(std::int64_t nowNs) override;

    std::wstring bonusText;

    static constexpr double kShowSeconds = 5.0;  // time before the title comes back
};
