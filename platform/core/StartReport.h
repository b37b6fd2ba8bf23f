// How start-up ended, for the process's exit status: whatever ends start-up early prints one line on
// stderr saying why, and the entry turns the outcome into the status. Game code never includes this.
// Header-only, so that the sound engines, which do not link the core, can report too.
#pragma once

#include <atomic>
#include <cstdio>
#include <string_view>

namespace platform {
namespace start {

inline std::atomic<bool> failureReported = false;
inline std::atomic<bool> completed = false;

// What is left when nothing named a cause: the game's own set-up (its state, the drawing factories,
// the text format) failed, which in practice means memory ran out.
constexpr std::string_view kGeneralFailure = "vantorel: the game could not be set up";

}  // namespace start

// Prints line (and a newline) on stderr: why start-up cannot go on. Start-up ends at its first
// failure, so a start prints one such line.
inline void reportStartFailure(std::string_view line)
{
    start::failureReported = true;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

inline bool startFailureReported() { return start::failureReported; }

// Start-up came through: the frame loop has begun, or a running copy was found (a second start's
// work is then to raise it and end).
inline void noteStartCompleted() { start::completed = true; }

// The exit status of the process once WinMain has returned: 0 when start-up came through and no
// failure was reported; otherwise 1, after the general line when no cause was printed yet.
inline int startExitStatus()
{
    if (start::failureReported) return 1;
    if (start::completed) return 0;
    reportStartFailure(start::kGeneralFailure);
    return 1;
}

}  // namespace platform
