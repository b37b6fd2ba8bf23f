// What tests and the replay runner may do to the headless backend: its settings (frame rate,
// calendar time, DPI), the pass hook that drives a script, the user's actions on the window, a
// lost device, and the frames the game presented. Game code never includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace platform::headless {

// ---- settings ----
struct Settings {
    int fps = 60;                       // the virtual display's refresh rate; tick k is at floor(k * 10^9 / fps) ns
    std::int64_t calendarSeconds = 0;   // what time() returns, and so the game's random seed
    float dpi = 96.0f;                  // the desktop DPI the graphics factory reports
    RECT workArea{0, 0, 1920, 1040};    // what a maximised window fills: a 1920 x 1080 screen less a task bar
};
// FALSE (and nothing changed) for fps below 1, a DPI that is not a positive finite number or an
// empty work area.
bool configure(const Settings& settings);
const Settings& settings();

// Back to a fresh process: default settings, no hook, no frame, clock before the first pass,
// every window and class forgotten and the queue emptied (nothing is sent to any window).
void reset();

// ---- the virtual clock ----
// The pass of the frame loop now running: each PeekMessageA begins one; -1 before the first.
std::int64_t currentPass();
// Where tick k of the virtual clock lies, in nanoseconds (the counter runs at 10^9 per second).
std::int64_t tickNanoseconds(std::int64_t tick);
// The clock as the game reads it now.
std::int64_t nowNanoseconds();

// Called at every pass boundary, inside the PeekMessageA that starts pass `startingPass` and
// before it looks at the queue: pass startingPass - 1 (if any) has ended, and messages posted now
// are taken by this pass and the following ones, one per pass.
using PassHook = std::function<void(std::int64_t startingPass)>;
void setPassHook(PassHook hook);

// ---- the user's actions on the game's window (its oldest window); false when there is none ----
// Keys: a key-down or key-up message is posted; `system` posts WM_SYSKEYDOWN / WM_SYSKEYUP with
// the Alt-held bit, as while Alt is down.
bool postKeyDown(int virtualKey, bool system = false);
bool postKeyUp(int virtualKey, bool system = false);
// The application loses (false) or regains (true) activation: WM_ACTIVATEAPP 0 / 1 is posted.
bool postActivation(bool active);
// The user closes the window: WM_CLOSE is posted.
bool postClose();
// The client area becomes width x height now (a maximise or a snap): WM_SIZE is sent at once and
// the paint follows through the queue. False also for a negative size.
bool resizeClient(int width, int height);
// The user drags `edge` (WMSZ_*) so that the proposed client area is width x height: tracking
// limits, then WM_SIZING (the window may correct it), then the result applied and painted at once.
bool dragSizing(WPARAM edge, int width, int height);
// The next present reports a lost device (D2DERR_RECREATE_TARGET) and shows nothing.
void loseDeviceOnNextPresent();
// Ends the game's message loop: its next PeekMessageA returns WM_QUIT ahead of anything queued,
// without counting as a quit request of the game. How a run that never quits by itself is stopped.
void endRun();

// ---- drawing fewer frames, and timing them ----
// Only passes whose number is a multiple of n draw their frame (the render target asks at
// BeginDraw); in the others every drawing call does nothing and EndDraw presents an empty frame.
// 1, the default, draws every pass. False for n < 1.
bool setDrawEvery(int n);
// The pass now running draws whatever setDrawEvery says (a snapshot needs its frame).
void drawThisPass();
// While set, the memory each frame is drawn into is filled with this value first, where otherwise
// it keeps the frame before last: a frame that still shows it was not drawn whole.
void fillFramesWith(std::optional<std::uint32_t> value);
// While on, every frame presented with its changed rows known (see FrameChanges) has each row it
// says is unchanged compared with the frame presented just before it, when that one had pixels of
// the same size. Counted from when it was turned on.
struct ChangedRowsCheck {
    std::int64_t frames = 0;         // frames checked
    std::int64_t unchangedRows = 0;  // rows they said were unchanged
    std::int64_t wrong = 0;          // frames in which such a row had changed, or whose rows were not in order
};
void checkChangedRows(bool on);
ChangedRowsCheck changedRowsCheck();
// What the last present said of the rows in which its frame differs from the frame presented before
// it: nothing when it could not tell (any row may), else the rows [first, end), top to bottom (none
// for an equal frame).
std::optional<std::vector<std::pair<int, int>>> lastChangedRows();
// Wall-clock time of each frame drawn and presented: from its BeginDraw to its present (the
// drawing), and of the present itself. Kept only while recording is on (off by default: a run of
// hours would otherwise grow without end).
struct FrameTiming {
    std::int64_t drawNs;
    std::int64_t presentNs;
};
void recordFrameTimings(bool on);
const std::vector<FrameTiming>& frameTimings();

// ---- presented frames ----
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied 0xAARRGGBB, rows of `width` pixels
    std::int64_t pass = -1;             // the pass that presented it
};
// The last frame presented, if any (the frames before it are gone; the frame drawn next goes into
// other memory, so this one stays as it is until the present after); and how many presents
// succeeded / reported a lost device.
const std::optional<Frame>& lastFrame();
std::int64_t presentCount();
std::int64_t lostPresentCount();
// Writes a frame as an 8-bit RGBA PNG; false (with a reason) when it can't be written.
bool writePng(const Frame& frame, const std::string& path, std::string* problem = nullptr);

// ---- another running copy of the game, for the single-instance rule ----
// While set, FindWindowA for any class and title not of this process finds a window of another
// copy whose show state is `showCommand` (SW_SHOWNORMAL or SW_SHOWMINIMIZED); what the game did
// to it is recorded.
struct RunningCopy {
    int showCommand = SW_SHOWNORMAL;
    std::vector<int> showCalls;  // ShowWindow commands received, in order
    int foregroundCalls = 0;     // SetForegroundWindow calls received
};
void simulateRunningCopy(std::optional<int> showCommand);
const std::optional<RunningCopy>& runningCopy();

}  // namespace platform::headless
