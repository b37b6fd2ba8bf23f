// Keeps presentation at the display's rate where the display gives no refresh signal (Xvfb, some
// remote desktops), so the frame loop, which never sleeps itself, never spins either.
#pragma once

#include <cstdint>

namespace platform::desktop {

class PresentPacer {
public:
    // periodNs: one refresh of the display (about 16.7 ms at 60 Hz).
    explicit PresentPacer(std::int64_t periodNs);

    // Called when a present returns at nowNs (monotonic). Returns the time until which the caller
    // should sleep before the next frame: nowNs itself when the present already waited for the
    // display (the interval since the last one was close to a refresh), otherwise the next refresh
    // deadline of a steady 1/period schedule.
    std::int64_t wakeTime(std::int64_t nowNs);

    void setPeriod(std::int64_t periodNs);
    std::int64_t period() const { return period_; }

    // The refresh period for a rate in Hz; a rate the display does not tell (0 or less) counts as 60 Hz.
    static std::int64_t periodForRate(int hz);

private:
    std::int64_t period_;
    std::int64_t last_ = 0;  // the previous frame's start: a present's return or a deadline
    bool started_ = false;
};

}  // namespace platform::desktop
