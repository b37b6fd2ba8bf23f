// How start-up ended, for the process's exit status: whatever ends start-up early prints one line on
// stderr saying why, and the entry turns the outcome into the status. Game code never includes this.
#pragma once

#include <string_view>

namespace platform {

// Prints line (and a newline) on stderr: why start-up cannot go on. Start-up ends at its first
// failure, so a start prints one such line.
void reportStartFailure(std::string_view line);
bool startFailureReported();

// Start-up came through: the frame loop has begun, or a running copy was found (a second start's
// work is then to raise it and end).
void noteStartCompleted();

// The exit status of the process once WinMain has returned: 0 when start-up came through and no
// failure was reported; otherwise 1, after the general line when no cause was printed yet.
int startExitStatus();

}  // namespace platform
