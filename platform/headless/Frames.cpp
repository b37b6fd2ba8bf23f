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
int backIndex() { return state().presented == 0 ? 1 : 0; }
Frame& backBuffer()
{
    std::optional<Frame>& back = state().frames[backIndex()];
    if (!back) back.emplace();
    return *back;
}

bool drawsThisPass()
{
    const State& s = state();
    return s.pass < 0 || s.pass % s.drawEvery == 0 || s.pass == s.forcedDrawPass;
}

// Puts the finished frame into the back buffer: nothing to do when it was drawn there. Whether the
// buffer then holds what the target drew there.
bool keep(const FrameView& frame, Frame& back)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        back.width = back.height = 0;
        back.pixels.clear();  // keeps its capacity for the next frame drawn
        return false;
    }
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    if (frame.pixels == back.pixels.data() && frame.width == back.width && frame.height == back.height &&
        back.pixels.size() == width * height && frame.strideBytes == frame.width * 4)
        return true;
    // The target drew into memory of its own (it could not use what was handed out): copy it.
    std::vector<std::uint32_t> copy(width * height);
    const auto* rows = reinterpret_cast<const unsigned char*>(frame.pixels);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(copy.data() + y * width, rows + static_cast<std::ptrdiff_t>(y) * frame.strideBytes,
                    width * sizeof(std::uint32_t));
    back.width = frame.width;
    back.height = frame.height;
    back.pixels = std::move(copy);
    return false;
}

// Every row the frame says is unchanged, against the frame presented before it.
void checkChanges(const FrameView& frame, const Frame& drawn, const Frame& before)
{
    ChangedRowsCheck& check = state().changesChecked;
    if (!frame.changes.known || drawn.width != before.width || drawn.height != before.height || drawn.width <= 0) return;
    ++check.frames;
    const auto width = static_cast<std::size_t>(drawn.width);
    int row = 0;
    bool wrong = false;
    const auto unchangedTo = [&](int end) {
        for (; row < end; ++row) {
            ++check.unchangedRows;
            const std::size_t at = static_cast<std::size_t>(row) * width;
            if (!std::equal(drawn.pixels.begin() + at, drawn.pixels.begin() + at + width, before.pixels.begin() + at))
                wrong = true;
        }
    };
    for (int i = 0; i < frame.changes.count; ++i) {
        const RowSpan span = frame.changes.spans[i];
        if (span.first < row || span.first >= span.end || span.end > drawn.height) {
            wrong = true;
            break;
        }
        unchangedTo(span.first);
        row = span.end;
    }
    unchangedTo(drawn.height);
    if (wrong) ++check.wrong;
}

}  // namespace

FrameStart beginFrame(int width, int height)
{
    State& s = state();
    s.drawStartedNs = wallNanoseconds();
    if (!drawsThisPass()) return FrameStart{false, nullptr, 0};
    if (width <= 0 || height <= 0) return FrameStart{};
    Frame& back = backBuffer();
    bool& intact = s.intact[backIndex()];
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool kept = intact && back.width == width && back.height == height && back.pixels.size() == size && !s.fillValue;
    intact = false;  // until the target has drawn its frame there
    back.width = width;
    back.height = height;
    back.pixels.resize(size);
    if (s.fillValue) std::fill(back.pixels.begin(), back.pixels.end(), *s.fillValue);
    return FrameStart{true, back.pixels.data(), width * 4, kept};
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
    s.lastChanges.reset();
    if (frame.changes.known) {
        s.lastChanges.emplace();
        for (int i = 0; i < frame.changes.count; ++i)
            s.lastChanges->emplace_back(frame.changes.spans[i].first, frame.changes.spans[i].end);
    }
    const int backAt = backIndex();
    Frame& back = backBuffer();
    s.intact[backAt] = keep(frame, back);
    const bool hasPixels = back.width > 0;
    if (s.checkChanges && hasPixels && s.lastHadPixels && s.frames[1 - backAt])
        checkChanges(frame, back, *s.frames[1 - backAt]);
    s.lastHadPixels = hasPixels;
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

void checkChangedRows(bool on)
{
    state().checkChanges = on;
    state().changesChecked = {};
}

ChangedRowsCheck changedRowsCheck() { return state().changesChecked; }

std::optional<std::vector<std::pair<int, int>>> lastChangedRows() { return state().lastChanges; }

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
