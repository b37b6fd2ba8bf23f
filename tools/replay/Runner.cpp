// The replay's run: the script's events become the user's actions at pass boundaries, where the
// pass before has ended and its frame and state are complete.
#include "tools/replay/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/GameApp.h"
#include "app/WinMain.h"
#include "audio/SoundPlayer.h"
#include "game/GameState.h"
#include "platform/core/HarnessServices.h"
#include "platform/headless/audio_control.h"
#include "platform/headless/control.h"

namespace replay {

namespace hl = platform::headless;

namespace {

constexpr std::int64_t kOneSecondNs = 1'000'000'000;  // the default run goes on a second past the script
constexpr int kOutputLost = 1;  // the exit status of a run whose snapshots were not all written

std::int64_t wallNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string timedemoSummary(const std::vector<platform::headless::FrameTiming>& timings, std::int64_t wallNs)
{
    // The value below which this share of the samples lies (nearest rank), in milliseconds.
    const auto quantile = [](std::vector<std::int64_t> values, double share) {
        if (values.empty()) return 0.0;
        std::sort(values.begin(), values.end());
        auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
        rank = std::clamp<std::size_t>(rank, 1, values.size());
        return static_cast<double>(values[rank - 1]) / 1e6;
    };
    std::vector<std::int64_t> draw, present;
    for (const auto& t : timings) {
        draw.push_back(t.drawNs);
        present.push_back(t.presentNs);
    }
    const double wallSeconds = static_cast<double>(wallNs) / 1e9;
    const double fps = wallSeconds > 0 ? static_cast<double>(timings.size()) / wallSeconds : 0.0;
    char line[256];
    std::snprintf(line, sizeof line, "frames %zu  wall %.3f s  draw %.3f ms (p99 %.3f ms)  present %.3f ms  fps %.1f",
                  timings.size(), wallSeconds, quantile(draw, 0.5), quantile(draw, 0.99), quantile(present, 0.5), fps);
    return line;
}

Runner::Runner(const Options& options, Script script, std::FILE* stateOut)
    : options_(options), script_(std::move(script)), out_(stateOut)
{
    const std::int64_t lastEvent = script_.events.empty() ? 0 : script_.events.back().timeNs;
    untilNs_ = options_.untilNs.value_or(lastEvent + kOneSecondNs);
}

WindowFacts Runner::windowFacts()
{
    const HWND hwnd = platform::mainWindow();
    if (hwnd == nullptr) return lastWindow_;
    WindowFacts facts;
    RECT client{};
    GetClientRect(hwnd, &client);
    facts.clientWidth = client.right - client.left;
    facts.clientHeight = client.bottom - client.top;
    // The frame as the game measured it. The GameApp lives on WinMain's stack: its pointer in the
    // window's user data may be read only while the frame loop runs, so the last line keeps the
    // frame seen last.
    facts.frameWidth = lastWindow_.frameWidth;
    facts.frameHeight = lastWindow_.frameHeight;
    const auto* app = gameRunning_ ? reinterpret_cast<const GameApp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
    if (app != nullptr) {
        facts.frameWidth = app->frameWidth;
        facts.frameHeight = app->frameHeight;
    }
    lastWindow_ = facts;
    return facts;
}

// The backend's list of started voices is emptied every pass, so that it stays short however long
// the replay runs without a state line; the clips are kept here until the next line names them.
void Runner::collectStartedSounds()
{
    const SoundPlayer& sound = GameState::instance().sound;
    for (const BYTE* data : hl::takeStartedSounds()) {
        for (std::int32_t id = SoundBonus; id <= SoundCount; ++id) {
            if (sound.clips[id].loaded && sound.clips[id].buffer.pAudioData == data) {
                soundsSinceLine_.push_back(id);
                break;
            }
        }
    }
}

void Runner::writeState(std::int64_t pass)
{
    PassFacts facts;
    facts.pass = pass;
    facts.clockNs = hl::tickNanoseconds(pass);
    facts.window = windowFacts();
    collectStartedSounds();
    for (const std::int32_t id : soundsSinceLine_) facts.sounds.emplace_back(soundName(id));
    soundsSinceLine_.clear();
    const std::string line = stateLine(facts);
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
}

void Runner::endOfPass(std::int64_t pass)
{
    for (const std::string& path : snaps_) {
        const auto& frame = hl::lastFrame();
        std::string problem;
        if (!frame || frame->pass != pass) {
            std::fprintf(stderr, "vantorel-replay: pass %lld drew no frame; %s not written\n",
                         static_cast<long long>(pass), path.c_str());
            outputLost_ = true;
        } else if (!hl::writePng(*frame, path, &problem)) {
            std::fprintf(stderr, "vantorel-replay: %s: %s\n", path.c_str(), problem.c_str());
            outputLost_ = true;
        }
    }
    snaps_.clear();
    windowFacts();  // keep the window's facts while the GameApp is there to read
}

void Runner::onPassBoundary(std::int64_t pass)
{
    collectStartedSounds();
    if (pass > 0) {
        const std::int64_t ended = pass - 1;
        endOfPass(ended);
        if (hl::tickNanoseconds(ended) >= untilNs_) {
            // The time is up: the last line, written after the loop, stands for this pass.
            stoppedAfter_ = ended;
            stateRequests_ = 0;
            hl::endRun();
            return;
        }
        for (; stateRequests_ > 0; --stateRequests_) writeState(ended);
    }
    const std::int64_t now = hl::tickNanoseconds(pass);
    // Releases scheduled by tap and hold come first: they were asked for before this pass's events.
    std::vector<Deferred> later;
    for (const Deferred& d : deferred_) {
        if (d.dueNs <= now && d.duePass <= pass) hl::postKeyUp(d.key);
        else later.push_back(d);
    }
    deferred_ = std::move(later);
    for (; nextEvent_ < script_.events.size() && script_.events[nextEvent_].timeNs <= now; ++nextEvent_)
        apply(script_.events[nextEvent_], pass);
}

void Runner::apply(const Event& e, std::int64_t pass)
{
    switch (e.action) {
    case Action::Down:
        hl::postKeyDown(e.key);
        break;
    case Action::Up:
        hl::postKeyUp(e.key);
        break;
    case Action::Tap:
        hl::postKeyDown(e.key);
        deferred_.push_back({0, pass + 1, e.key});
        break;
    case Action::Hold:
        hl::postKeyDown(e.key);
        deferred_.push_back({e.timeNs + e.holdNs, pass + 1, e.key});
        break;
    case Action::Syskey:
        hl::postKeyDown(e.key, true);
        hl::postKeyUp(e.key, true);
        break;
    case Action::State:
        ++stateRequests_;
        break;
    case Action::Snap:
        snaps_.push_back(e.path);
        hl::drawThisPass();  // a snapshot's pass always draws
        break;
    case Action::Resize:
        hl::resizeClient(e.width, e.height);
        break;
    case Action::Sizing:
        hl::dragSizing(e.edge, e.width, e.height);
        break;
    case Action::Deactivate:
        hl::postActivation(false);
        break;
    case Action::Activate:
        hl::postActivation(true);
        break;
    case Action::LoseDevice:
        hl::loseDeviceOnNextPresent();
        break;
    case Action::Close:
        hl::postClose();
        break;
    }
}

int Runner::run()
{
    hl::reset();
    hl::configure({options_.fps, options_.seed, options_.dpi});
    hl::setAudioDevicePresent(!options_.noAudioDevice);
    hl::setPassHook([this](std::int64_t pass) { onPassBoundary(pass); });
    // A timedemo times the frames drawn: every pass's unless --draw-every asks for fewer.
    hl::setDrawEvery(options_.drawEvery);
    hl::recordFrameTimings(options_.timedemo);
    gameRunning_ = true;
    const std::int64_t started = wallNanoseconds();
    WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    const std::int64_t wallNs = wallNanoseconds() - started;
    gameRunning_ = false;
    hl::setPassHook({});
    // The pass that took the quit message, or the last one before the time ran out.
    const std::int64_t last = stoppedAfter_.value_or(std::max<std::int64_t>(hl::currentPass(), 0));
    endOfPass(last);
    writeState(last);
    std::fflush(out_);
    if (options_.timedemo) {
        const std::string summary = timedemoSummary(hl::frameTimings(), wallNs);
        std::fprintf(stderr, "%s\n", summary.c_str());
    }
    return outputLost_ ? kOutputLost : 0;
}

}  // namespace replay
