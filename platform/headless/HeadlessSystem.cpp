// The backend without a display: a virtual clock that moves one tick per pass of the frame loop,
// a Windows-like frame around each window, frames kept in memory, and a scripted other copy.
#include <chrono>

#include "platform/core/LibraryLeaks.h"
#include "platform/core/WindowSystem.h"
#include "platform/headless/HeadlessState.h"

namespace platform::headless::detail {

State& state()
{
    static State s;
    return s;
}

std::int64_t wallNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// A Windows 10 sizeable frame at 96 DPI: 8-pixel borders and a 31-pixel caption with its border.
constexpr FrameExtents kFrame{8, 31, 8, 8};

class HeadlessSystem final : public WindowSystem {
public:
    std::int64_t performanceCounter() override { return headless::nowNanoseconds(); }
    std::int64_t performanceFrequency() override { return kNanosecondsPerSecond; }
    std::int64_t calendarSeconds() override { return state().settings.calendarSeconds; }
    float desktopDpi() override { return state().settings.dpi; }
    RECT desktopWorkArea() override { return state().settings.workArea; }
    DWORD executablePath(std::string& path) override { return detail::executablePath(path); }

    void pumpEvents() override
    {
        // Every PeekMessageA begins a pass of the frame loop: the clock moves to the next tick,
        // except for the very first pass, which reads tick 0.
        State& s = state();
        ++s.pass;
        if (s.hook) {
            const PassHook hook = s.hook;  // the hook may replace itself
            hook(s.pass);
        }
    }

    void messageLoopEnded() override {}  // nothing is on a screen

    FrameExtents createNativeWindow(HWND, const NativeWindowInfo&) override { return kFrame; }
    void moveNativeWindow(HWND, const RECT&) override {}
    void showNativeWindow(HWND, int) override {}
    void destroyNativeWindow(HWND) override {}

    FrameStart beginFrame(HWND, int width, int height) override { return detail::beginFrame(width, height); }
    HRESULT present(HWND, const FrameView& frame) override { return detail::present(frame); }

    OtherCopies& otherCopies() override { return detail::otherCopies(); }
};

}  // namespace
}  // namespace platform::headless::detail

namespace platform {

WindowSystem& windowSystem()
{
    static headless::detail::HeadlessSystem system;
    return system;
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// Read by the sanitizers as the program starts.
extern "C" const char* __lsan_default_suppressions() { return platform::kLibraryLeakSuppressions; }
extern "C" const char* __asan_default_options() { return platform::kLeakCheckerOptions; }
#endif
