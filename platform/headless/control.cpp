// The control surface of the headless backend: settings, the clock as tests see it, and the
// user's actions posted or applied to the game's window.
#include <cmath>

#include "platform/core/BackendServices.h"
#include "platform/headless/HeadlessState.h"

namespace platform::headless {

using detail::state;

// Steers the headless backend through one shared state and the game window's message queue. The
// clock is computed from the pass number and the frame rate held there, not stored. User actions
// look up the main window at each call and fail without one; keys, activation and closing are
// posted, while resizes are applied during the call.
bool configure(const Settings& settings)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (settings.fps < 1 || !std::isfinite(settings.dpi) || settings.dpi <= 0.0f) return false;
    if (settings.workArea.right <= settings.workArea.left || settings.workArea.bottom <= settings.workArea.top)
        return false;
    state().settings = settings;
    return true;
}

// Refers to the live settings, so a later configure or reset shows through it.
const Settings& settings() { return state().settings; }

void reset()
{
    platform::resetCore();
    state() = detail::State{};
}

std::int64_t currentPass() { return state().pass; }

std::int64_t tickNanoseconds(std::int64_t tick)
{
    // Pass -1, before the first, thus reads 0 like pass 0.
    if (tick <= 0) return 0;
    const std::int64_t fps = state().settings.fps;
    // At 60 fps, tick 61 gives 1'000'000'000 + 16'666'666 ns.
    constexpr std::int64_t kNs = 1'000'000'000;
    // Whole seconds apart from the rest, so that long runs cannot overflow; floor for tick >= 0.
    return (tick / fps) * kNs + ((tick % fps) * kNs) / fps;
}

// Changing fps in mid-run moves the present: pass 120 is 2 s at 60 fps but 1 s at 120.
std::int64_t nowNanoseconds() { return tickNanoseconds(state().pass); }

void setPassHook(PassHook hook) { state().hook = std::move(hook); }

namespace {

// True means queued, not yet handled by the window.
bool postKey(int virtualKey, bool release, bool system)
{
    const HWND hwnd = platform::mainWindow();
    if (hwnd == nullptr || virtualKey < 1 || virtualKey > 254) return false;
    const UINT message = system ? (release ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (release ? WM_KEYUP : WM_KEYDOWN);
    return PostMessageA(hwnd, message, static_cast<WPARAM>(virtualKey), platform::keyMessageLParam(release, system)) !=
           FALSE;
}

}  // namespace

bool postKeyDown(int virtualKey, bool system) { return postKey(virtualKey, false, system); }
bool postKeyUp(int virtualKey, bool system) { return postKey(virtualKey, true, system); }

bool postActivation(bool active)
{
    const HWND hwnd = platform::mainWindow();
    return hwnd != nullptr && PostMessageA(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0) != FALSE;
}

bool postClose()
{
    const HWND hwnd = platform::mainWindow();
    return hwnd != nullptr && PostMessageA(hwnd, WM_CLOSE, 0, 0) != FALSE;
}

bool resizeClient(int width, int height)
{
    const HWND hwnd = platform::mainWindow();
    return hwnd != nullptr && platform::applyClientSize(hwnd, width, height) != FALSE;
}

bool dragSizing(WPARAM edge, int width, int height)
{
    const HWND hwnd = platform::mainWindow();
    return hwnd != nullptr && platform::applyUserSizingClient(hwnd, edge, width, height) != FALSE;
}

// Needs no window, unlike the actions above.
void endRun() { platform::endMessageLoop(); }

}  // namespace platform::headless
