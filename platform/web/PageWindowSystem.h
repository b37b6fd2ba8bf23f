// The web backend: the game's window is the page's canvas, its keys and focus arrive as Windows
// messages, frames are shown at the page's animation frames, and each tab runs a game of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/WindowSystem.h"

namespace platform::web {

class PageWindowSystem final : public WindowSystem {
public:
    std::int64_t performanceCounter() override;
    std::int64_t performanceFrequency() override;
    std::int64_t calendarSeconds() override;
    float desktopDpi() override;
    RECT desktopWorkArea() override;
    DWORD executablePath(std::string& path) override;
    void pumpEvents() override;
    void messageLoopEnded() override {}  // the page hears of the end as WinMain returns (entry.cpp)
    FrameExtents createNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
    void moveNativeWindow(HWND, const RECT&) override {}
    void showNativeWindow(HWND, int) override {}
    void destroyNativeWindow(HWND hwnd) override;
    FrameStart beginFrame(HWND hwnd, int width, int height) override;
    HRESULT present(HWND hwnd, const FrameView& frame) override;
    OtherCopies& otherCopies() override;

private:
    void handleEvent(int kind, int a, int b, const char* code);
    void fitToViewport(int width, int height);

    HWND page_ = nullptr;  // the window the canvas shows: the game's first top-level window
    std::optional<float> dpi_;
    bool active_ = true;
    bool waitForFrame_ = false;  // a frame went to the canvas since the last animation frame
    bool canvasLost_ = false;
    bool canvasWhole_ = false;   // the canvas shows the last frame in full
    std::vector<std::uint32_t> frame_;  // what the game draws into
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool frameIntact_ = false;
    std::vector<std::uint8_t> canvasRows_;  // the same rows in the canvas's byte order
};

}  // namespace platform::web
