// The headless backend's state, shared by its own files.
#pragma once

#include "platform/core/WindowSystem.h"
#include "platform/headless/control.h"

namespace platform::headless::detail {

struct State {
    Settings settings;
    std::int64_t pass = -1;
    PassHook hook;
    bool loseDevice = false;
    // Frames are drawn into these two in turn: one holds the frame presented last, the other is
    // handed to the render target for the next frame, so that presenting copies nothing.
    std::optional<Frame> frames[2];
    int presented = -1;  // which of them lastFrame() shows; -1 before the first present
    // Whether each holds what the render target drew there when it was last handed it, untouched.
    bool intact[2] = {false, false};
    bool lastHadPixels = false;  // the present before had a frame with pixels
    bool checkChanges = false;
    std::optional<std::vector<std::pair<int, int>>> lastChanges;  // what the last present said changed
    ChangedRowsCheck changesChecked;
    std::optional<std::uint32_t> fillValue;  // what handed-out frame memory is filled with first
    std::int64_t presents = 0;
    std::int64_t lostPresents = 0;
    std::optional<RunningCopy> runningCopy;
    int drawEvery = 1;
    std::int64_t forcedDrawPass = -1;           // the pass that draws whatever drawEvery says
    std::optional<std::int64_t> drawStartedNs;  // wall clock at the BeginDraw of the frame now drawn
    bool recordTimings = false;
    std::vector<FrameTiming> timings;
};

State& state();

// The steady wall clock in nanoseconds, for timing frames only (the game never sees it).
std::int64_t wallNanoseconds();

// The window system's frame calls (Frames.cpp).
FrameStart beginFrame(int width, int height);
HRESULT present(const FrameView& frame);

// The executable's path as GetModuleFileNameA reports it here (ModulePath.cpp).
DWORD executablePath(std::string& path);

// Another copy of the game, as far as a script has made one up (RunningCopy.cpp).
OtherCopies& otherCopies();

}  // namespace platform::headless::detail
