// The one line a failed start prints, and the exit status that follows from how start-up ended.
#include "platform/core/StartReport.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<bool> failureReported = false;
std::atomic<bool> startCompleted = false;

// What is left when nothing named a cause: the game's own set-up (its state, the drawing factories,
// the text format) failed, which in practice means memory ran out.
constexpr std::string_view kGeneralFailure = "vantorel: the game could not be set up";

}  // namespace

void reportStartFailure(std::string_view line)
{
    failureReported = true;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool startFailureReported() { return failureReported; }

void noteStartCompleted() { startCompleted = true; }

int startExitStatus()
{
    if (failureReported) return 1;
    if (startCompleted) return 0;
    reportStartFailure(kGeneralFailure);
    return 1;
}

}  // namespace platform
