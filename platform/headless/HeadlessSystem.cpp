// The backend without a display: a virtual clock that moves one tick per pass of the frame loop,
// a Windows-like frame around each window, frames kept in memory, and a scripted other copy.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/WindowSystem.h"
#include "platform/core/Windows.h"
#include "platform/d2d.h"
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

    void pumpEvents() override
    {
        // Every PeekMessageA begins a pass of the frame loop: the clock moves to the next tick,
        // except for the very first pass, which reads tick 0.
        State& s = state();
        ++s.pass;
        s.passStartedNs = wallNanoseconds();
        s.drawStartedNs.reset();
        if (s.hook) {
            const PassHook hook = s.hook;  // the hook may replace itself
            hook(s.pass);
        }
    }

    FrameExtents createNativeWindow(HWND, const NativeWindowInfo&) override { return kFrame; }
    void moveNativeWindow(HWND, const RECT&) override {}
    void showNativeWindow(HWND, int) override {}
    void destroyNativeWindow(HWND) override {}

    bool beginFrame(HWND) override
    {
        State& s = state();
        s.drawStartedNs = wallNanoseconds();
        return s.pass < 0 || s.pass % s.drawEvery == 0 || s.pass == s.forcedDrawPass;
    }

    HRESULT present(HWND, const FrameView& frame) override
    {
        State& s = state();
        const std::int64_t presentStarted = wallNanoseconds();
        if (s.loseDevice) {
            s.loseDevice = false;
            ++s.lostPresents;
            return D2DERR_RECREATE_TARGET;
        }
        // The previous frame's storage is reused: a run presents thousands of frames of one size.
        Frame kept = s.lastFrame ? std::move(*s.lastFrame) : Frame{};
        s.lastFrame.reset();
        kept.width = std::max(frame.width, 0);
        kept.height = std::max(frame.height, 0);
        kept.pass = s.pass;
        if (frame.pixels != nullptr && kept.width > 0 && kept.height > 0) {
            kept.pixels.resize(static_cast<std::size_t>(kept.width) * static_cast<std::size_t>(kept.height));
            const auto* rows = reinterpret_cast<const unsigned char*>(frame.pixels);
            for (int y = 0; y < kept.height; ++y)
                std::memcpy(kept.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(kept.width),
                            rows + static_cast<std::ptrdiff_t>(y) * frame.strideBytes,
                            static_cast<std::size_t>(kept.width) * sizeof(std::uint32_t));
        } else {
            kept.width = kept.height = 0;
            kept.pixels.clear();
        }
        s.lastFrame = std::move(kept);
        ++s.presents;
        // Without word from the target, the drawing is taken to start with the pass; the first
        // paint comes before any pass, and then nothing is known.
        const std::int64_t drawStarted =
            s.drawStartedNs.value_or(s.pass >= 0 ? s.passStartedNs : presentStarted);
        if (s.recordTimings) s.timings.push_back({presentStarted - drawStarted, wallNanoseconds() - presentStarted});
        s.drawStartedNs.reset();
        return S_OK;
    }

    HWND findForeignWindow(const char*, const char*) override
    {
        return state().runningCopy ? foreignWindow() : nullptr;
    }

    BOOL foreignPlacement(HWND hwnd, WINDOWPLACEMENT* placement) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != foreignWindow() || placement == nullptr) {
            SetLastError(1400);  // an invalid window handle
            return FALSE;
        }
        *placement = WINDOWPLACEMENT{};
        placement->length = sizeof(WINDOWPLACEMENT);
        placement->showCmd = static_cast<UINT>(copy->showCommand);
        placement->rcNormalPosition = RECT{26, 26, 26 + 1296, 26 + 759};
        return TRUE;
    }

    BOOL foreignShow(HWND hwnd, int command) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != foreignWindow()) return FALSE;
        const bool wasVisible = copy->showCommand != SW_HIDE;
        copy->showCalls.push_back(command);
        if (command == SW_RESTORE || command == SW_SHOWNORMAL) copy->showCommand = SW_SHOWNORMAL;
        else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) copy->showCommand = SW_SHOWMINIMIZED;
        else if (command == SW_HIDE) copy->showCommand = SW_HIDE;
        return wasVisible ? TRUE : FALSE;
    }

    BOOL foreignSetForeground(HWND hwnd) override
    {
        auto& copy = state().runningCopy;
        if (!copy || hwnd != foreignWindow()) return FALSE;
        ++copy->foregroundCalls;
        return TRUE;
    }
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
