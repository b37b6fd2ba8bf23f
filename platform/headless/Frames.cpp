// Frames without a display: which passes draw, the two buffers the frames are drawn into in turn,
// what the last present showed, and how long each frame took.
#include <algorithm>
#include <cstring>

#include "platform/d2d.h"
#include "platform/headless/HeadlessState.h"

namespace platform::headless {

namespace detail {

namespace {

// The buffer the next frame is drawn into: the one not presented last.
Frame& backBuffer()
{
    State& s = state();
    std::optional<Frame>& back = s.frames[s.presented == 0 ? 1 : 0];
    if (!back) back.emplace();
    return *back;
}

bool drawsThisPass()
{
    const State& s = state();
    return s.pass < 0 || s.pass % s.drawEvery == 0 || s.pass == s.forcedDrawPass;
}

// Puts the finished frame into the back buffer: nothing to do when it was drawn there.
void keep(const FrameView& frame, Frame& back)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        back.width = back.height = 0;
        back.pixels.clear();  // keeps its capacity for the next frame drawn
        return;
    }
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    if (frame.pixels == back.pixels.data() && frame.width == back.width && frame.height == back.height &&
        back.pixels.size() == width * height && frame.strideBytes == frame.width * 4)
        return;
    // The target drew into memory of its own (it could not use what was handed out): copy it.
    std::vector<std::uint32_t> copy(width * height);
    const auto* rows = reinterpret_cast<const unsigned char*>(frame.pixels);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(copy.data() + y * width, rows + static_cast<std::ptrdiff_t>(y) * frame.strideBytes,
                    width * sizeof(std::uint32_t));
    back.width = frame.width;
    back.height = frame.height;
    back.pixels = std::move(copy);
}

}  // namespace

FrameStart beginFrame(int width, int height)
{
    State& s = state();
    s.drawStartedNs = wallNanoseconds();
    if (!drawsThisPass()) return FrameStart{false, nullptr, 0};
    if (width <= 0 || height <= 0) return FrameStart{};
    Frame& back = backBuffer();
    back.width = width;
    back.height = height;
    back.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (s.fillValue) std::fill(back.pixels.begin(), back.pixels.end(), *s.fillValue);
    return FrameStart{true, back.pixels.data(), width * 4};
}

HRESULT present(const FrameView& frame)
{
    State& s = state();
    const std::int64_t presentStarted = wallNanoseconds();
    const std::optional<std::int64_t> drawStarted = s.drawStartedNs;
    s.drawStartedNs.reset();
    if (s.loseDevice) {
        s.loseDevice = false;
        ++s.lostPresents;
        return D2DERR_RECREATE_TARGET;
    }
    Frame& back = backBuffer();
    keep(frame, back);
    back.pass = s.pass;
    s.presented = s.presented == 0 ? 1 : 0;
    ++s.presents;
    // Only frames that were drawn are timed: an empty one says nothing about drawing.
    if (s.recordTimings && back.width > 0)
        s.timings.push_back({presentStarted - drawStarted.value_or(presentStarted), wallNanoseconds() - presentStarted});
    return S_OK;
}

}  // namespace detail

using detail::state;

bool setDrawEvery(int n)
{
    if (n < 1) return false;
    state().drawEvery = n;
    return true;
}

void drawThisPass() { state().forcedDrawPass = state().pass; }

void fillFramesWith(std::optional<std::uint32_t> value) { state().fillValue = value; }

void recordFrameTimings(bool on) { state().recordTimings = on; }

const std::vector<FrameTiming>& frameTimings() { return state().timings; }

void loseDeviceOnNextPresent() { state().loseDevice = true; }

const std::optional<Frame>& lastFrame()
{
    static const std::optional<Frame> none;
    const detail::State& s = state();
    return s.presented < 0 ? none : s.frames[s.presented];
}

std::int64_t presentCount() { return state().presents; }
std::int64_t lostPresentCount() { return state().lostPresents; }

}  // namespace platform::headless
