// The desktop backend: the game's window is a real SDL2 window, its keys arrive as Windows key
// messages, frames are shown in step with the display, and a second start finds the running copy.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/WindowSystem.h"
#include "platform/linux/FramePresenter.h"
#include "platform/linux/LocalInstance.h"
#include "platform/linux/PresentPacer.h"

namespace platform::desktop {

class DesktopWindowSystem final : public WindowSystem, private OtherCopies {
public:
    DesktopWindowSystem();
    ~DesktopWindowSystem() override;
    DesktopWindowSystem(const DesktopWindowSystem&) = delete;
    DesktopWindowSystem& operator=(const DesktopWindowSystem&) = delete;

    // Closes every window and SDL itself (the audio thread included); safe to call more than once.
    void shutDown();

    std::int64_t performanceCounter() override;
    std::int64_t performanceFrequency() override;
    std::int64_t calendarSeconds() override;
    float desktopDpi() override;
    RECT desktopWorkArea() override;
    DWORD executablePath(std::string& path) override;

    void pumpEvents() override;

    FrameExtents createNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
    void moveNativeWindow(HWND hwnd, const RECT& outer) override;
    void showNativeWindow(HWND hwnd, int command) override;
    void destroyNativeWindow(HWND hwnd) override;

    // Every frame is drawn, into the render target's own image; presenting copies it.
    FrameStart beginFrame(HWND, int, int) override { return FrameStart{}; }
    HRESULT present(HWND hwnd, const FrameView& frame) override;

    OtherCopies& otherCopies() override { return *this; }

private:
    HWND findCopy(const char* className, const char* title) override;
    BOOL copyPlacement(HWND hwnd, WINDOWPLACEMENT* placement) override;
    BOOL showCopy(HWND hwnd, int command) override;
    BOOL bringCopyToFront(HWND hwnd) override;

    struct NativeWindow;

    bool startVideo();
    NativeWindow* find(HWND hwnd);
    NativeWindow* findById(Uint32 windowId);
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(NativeWindow& w, const SDL_WindowEvent& event);
    void noteDesktopResize(NativeWindow& w, int clientWidth, int clientHeight);
    void finishUserResizes();
    void tellSizeRules(NativeWindow& w);
    // Asks the window procedure for its minimum size and the shape it keeps; false when the window
    // went away meanwhile.
    bool probeSizeRules(NativeWindow& w);
    RECT outerOf(const NativeWindow& w) const;
    void refreshPeriod(NativeWindow& w);
    void sleepUntil(std::int64_t wakeNs);

    bool videoStarted_ = false;
    bool videoFailed_ = false;
    std::optional<float> dpi_;
    std::map<HWND, std::unique_ptr<NativeWindow>> windows_;
    InstanceLink foreign_;  // a second copy's line to the running one
    int mirroring_ = 0;     // >0 while the desktop's own change is being told to the core
};

}  // namespace platform::desktop
