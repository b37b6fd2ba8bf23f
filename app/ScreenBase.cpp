// Each screen's own clock: started at construction, advanced by update, frozen while covered.
#include "app/ScreenBase.h"

#include "app/Clock.h"

namespace {
constexpr double kNanosecondsPerSecond = 1000000000.0;
}

ScreenBase::ScreenBase() : lastTickNs(nowNanoseconds()) {}

void ScreenBase::advanceClock(std::int64_t nowNs)
{
    frameSeconds = static_cast<double>(nowNs - lastTickNs) / kNanosecondsPerSecond;
    elapsedSeconds += frameSeconds;
    lastTickNs = nowNs;
}

bool ScreenBase::update(std::int64_t nowNs)
{
    advanceClock(nowNs);
    return true;
}

void ScreenBase::pause()
{
    savedElapsedSeconds = elapsedSeconds;
    active = false;
}

void ScreenBase::resume()
{
    elapsedSeconds = savedElapsedSeconds;
    active = true;
    // A fresh clock value, so the time spent covered is not counted.
    lastTickNs = nowNanoseconds();
}
