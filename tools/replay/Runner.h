// Runs the real game on the headless backend, feeding it a script's events at pass boundaries and
// writing state lines and snapshots.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/control.h"

#include "tools/replay/Options.h"
#include "tools/replay/Script.h"
#include "tools/replay/StateLine.h"

namespace replay {

// The timedemo's line: "frames N  wall S s  draw MED ms (p99 P ms)  present MED ms  fps F".
std::string timedemoSummary(const std::vector<platform::headless::FrameTiming>& timings, std::int64_t wallNs);

class Runner {
public:
    Runner(const Options& options, Script script, std::FILE* stateOut);
    // Configures the backend, runs WinMain until the game quits or the time is up, writes the last
    // state line; the replay's exit status: 0, or 1 when a snapshot could not be written.
    int run();

private:
    struct Deferred {
        std::int64_t dueNs;  // posted at the first pass at or after this time …
        std::int64_t duePass;  // … and not before this pass
        int key;
    };

    void onPassBoundary(std::int64_t startingPass);
    void endOfPass(std::int64_t pass);
    void apply(const Event& event, std::int64_t pass);
    void collectStartedSounds();
    void writeState(std::int64_t pass);
    WindowFacts windowFacts();

    Options options_;
    Script script_;
    std::FILE* out_;
    std::int64_t untilNs_;
    std::size_t nextEvent_ = 0;
    std::vector<Deferred> deferred_;  // key releases of tap and hold, in the order scheduled
    int stateRequests_ = 0;           // state lines wanted after the pass now running
    std::vector<std::string> snaps_;  // snapshots wanted of the pass now running
    std::vector<std::int32_t> soundsSinceLine_;  // clips whose voice started since the last state line
    std::optional<std::int64_t> stoppedAfter_;  // the last pass, when the time ran out
    WindowFacts lastWindow_;          // kept for the last line, when the window may be gone
    bool gameRunning_ = false;        // inside WinMain, where the GameApp exists
    bool outputLost_ = false;         // a snapshot was not written
};

}  // namespace replay
