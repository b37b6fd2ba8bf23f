// What the desktop backend keeps for each of the core's windows: the SDL window, how its frames
// reach it and at what pace, how its sizes are kept in step, and the running copy's answers.
#pragma once

#include <memory>

#include "platform/core/WindowSystem.h"
#include "platform/linux/FramePresenter.h"
#include "platform/linux/InstanceForwarding.h"
#include "platform/linux/LocalInstance.h"
#include "platform/linux/MaximizeRefusal.h"
#include "platform/linux/PresentPacer.h"
#include "platform/linux/ResizeReconciler.h"
#include "platform/linux/SdlHandles.h"
#include "platform/linux/SizeRules.h"
#include "platform/linux/WindowPixels.h"

namespace platform::desktop {

struct NativeWindow {
    HWND hwnd = nullptr;
    SdlPtr<SDL_Window> window;  // first, so that everything below that uses it goes before it
    std::unique_ptr<FramePresenter> presenter;
    PresentPacer pacer{PresentPacer::periodForRate(0)};
    bool deviceLost = false;

    FrameExtents frame{0, 0, 0, 0};
    RECT coreOuter{};  // the outer rectangle the core last gave
    ResizeReconciler resizes;
    SizeRules rules;
    bool rulesTold = false;
    bool shown = false;  // shown on the desktop at least once
    bool followDesktop = false;  // the desktop refused a size asked of it: the core takes the real one
    PixelSize proposed;                  // a Wayland compositor's last size for the window
    WPARAM draggedEdge = WMSZ_BOTTOMRIGHT;  // and the edge it was dragged by
    bool active = false;
    bool maximizable = false;  // WS_MAXIMIZEBOX: the game's frame has none
    MaximizeRefusal maximize;  // a maximise the desktop made anyway, refused

    std::unique_ptr<WindowRaiser> raiser;
    InstanceListener listener;
};

}  // namespace platform::desktop
