// The desktop backend: the game's window is a real SDL2 window on X11 or Wayland, its keys arrive
// as Windows key messages, frames are shown in step with the display, and a second start finds the
// running copy. The work is split by job over the files named beside each part below.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WindowSystem.h"
#include "platform/linux/InstanceForwarding.h"
#include "platform/linux/NativeWindow.h"
#include "platform/linux/VideoSession.h"
#include "platform/linux/WindowPixels.h"
#include "platform/linux/WindowWalk.h"

namespace platform::desktop {

class DesktopWindowSystem final : public WindowSystem {
public:
    DesktopWindowSystem() = default;
    DesktopWindowSystem(const DesktopWindowSystem&) = delete;
    DesktopWindowSystem& operator=(const DesktopWindowSystem&) = delete;

    // What the process's end needs: SDL's audio thread stopped, and where that is safe the windows
    // and SDL closed. Called once, at exit.
    void endAtExit();

    // DesktopWindowSystem.cpp: clock, desktop, the event pump, presenting and pacing.
    std::int64_t performanceCounter() override;
    std::int64_t performanceFrequency() override;
    std::int64_t calendarSeconds() override;
    float desktopDpi() override;
    RECT desktopWorkArea() override;
    DWORD executablePath(std::string& path) override;
    void pumpEvents() override;
    void messageLoopEnded() override;
    FrameStart beginFrame(HWND hwnd, int width, int height) override;
    HRESULT present(HWND hwnd, const FrameView& frame) override;

    // WindowCreation.cpp.
    FrameExtents createNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
    void destroyNativeWindow(HWND hwnd) override;

    // WindowMirroring.cpp: the core's changes shown on the desktop.
    void moveNativeWindow(HWND hwnd, const RECT& outer) override;
    void showNativeWindow(HWND hwnd, int command) override;

    // InstanceForwarding.cpp.
    OtherCopies& otherCopies() override { return foreign_; }

private:
    // SDL's video on the first call: false where there is no desktop (the reason printed).
    bool startVideo();
    NativeWindow* find(HWND hwnd);
    NativeWindow* findById(Uint32 windowId);
    void refreshPeriod(NativeWindow& w);

    // DesktopEvents.cpp: SDL's events as window messages.
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(NativeWindow& w, const SDL_WindowEvent& event);

    // WindowMirroring.cpp: the window procedure's size rules told to the desktop. The window
    // again, or nullptr when the procedure destroyed it meanwhile.
    NativeWindow* tellSizeRules(NativeWindow& w);

    // DesktopResizes.cpp: the desktop's resizes told to the core, and corrected where they broke
    // the window procedure's rules, with the desktop's real size as the last word.
    void noteDesktopResize(NativeWindow& w);
    void keepRulesNow(NativeWindow& w, const PixelSize& size, const RECT& client);
    std::optional<SizeRules> rulesToKeep(NativeWindow& w);
    void correctOnDesktop(NativeWindow& w, WPARAM edge, const RECT& proposed);
    void finishUserResizes();
    void followDesktopSizes();
    RECT outerOf(const NativeWindow& w) const;
    // The client size the desktop really gives the window, in buffer pixels.
    PixelSize clientOnDesktop(NativeWindow& w);
    // Asks the desktop for a client size (in buffer pixels), remembering it for its echo.
    void askClientSize(NativeWindow& w, int clientWidth, int clientHeight);
    // Whether the desktop gave the size asked; if not, SDL and (on the next pass) the core are
    // set to what it really gave.
    bool gotClientSize(NativeWindow& w, int clientWidth, int clientHeight);

    // Runs a change the desktop made through the core without mirroring it back.
    template <typename Change>
    void mirrored(Change&& change)
    {
        ++mirroring_;
        change();
        --mirroring_;
    }

    VideoSession video_;
    std::optional<float> dpi_;
    // Whatever may reach the window procedure goes through WindowWalk.h: the procedure may destroy
    // any of these.
    WindowsByHandle<NativeWindow> windows_;
    std::vector<SdlPtr<SDL_Window>> hiddenForGood_;  // destroyed Wayland windows (see destroyNativeWindow)
    ForeignCopy foreign_;  // a second copy's line to the running one
    int mirroring_ = 0;    // >0 while the desktop's own change is being told to the core
};

}  // namespace platform::desktop
