// Paces presentation to the display's refresh when vertical sync does not wait.
#include "platform/linux/PresentPacer.h"

namespace platform::desktop {
namespace {
constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr int kFallbackRateHz = 60;  // what a display that tells nothing is taken to run at
}  // namespace

PresentPacer::PresentPacer(std::int64_t periodNs) : period_(periodNs > 0 ? periodNs : periodForRate(0)) {}

void PresentPacer::setPeriod(std::int64_t periodNs)
{
    if (periodNs > 0) period_ = periodNs;
}

std::int64_t PresentPacer::periodForRate(int hz)
{
    return kNsPerSecond / (hz > 0 ? hz : kFallbackRateHz);
}

std::int64_t PresentPacer::wakeTime(std::int64_t nowNs)
{
    if (!started_) {
        started_ = true;
        last_ = nowNs;
        return nowNs;
    }
    // Nine tenths of a refresh or more since the last frame began: the display (or the work of the
    // frame) has paced this one already; follow it without waiting, so real vertical sync never
    // gets an extra sleep on top.
    if (nowNs - last_ >= period_ * 9 / 10) {
        last_ = nowNs;
        return nowNs;
    }
    // The present came back at once: wait for the next refresh deadline on the schedule.
    last_ += period_;
    return last_;
}

}  // namespace platform::desktop
