// The headless backend's state, shared by its own files.
#pragma once

#include "platform/headless/control.h"

namespace platform::headless::detail {

struct State {
    Settings settings;
    std::int64_t pass = -1;
    PassHook hook;
    bool loseDevice = false;
    std::optional<Frame> lastFrame;
    std::int64_t presents = 0;
    std::int64_t lostPresents = 0;
    std::optional<RunningCopy> runningCopy;
    int drawEvery = 1;
    std::int64_t forcedDrawPass = -1;              // the pass that draws whatever drawEvery says
    std::int64_t passStartedNs = 0;                // wall clock, steady
    std::optional<std::int64_t> drawStartedNs;     // wall clock at the last BeginDraw of this pass
    bool recordTimings = false;
    std::vector<FrameTiming> timings;
};

State& state();

// The steady wall clock in nanoseconds, for timing frames only (the game never sees it).
std::int64_t wallNanoseconds();

// The one handle that stands for another copy's window.
inline HWND foreignWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xF00D0)); }

}  // namespace platform::headless::detail
