// The desktop backend's clock: nanoseconds since an arbitrary start, never going back.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform::desktop {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;

inline std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

}  // namespace platform::desktop
