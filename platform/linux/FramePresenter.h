// How the game's finished frames reach its window. One way is chosen per window: the X server's
// shared memory, the Wayland compositor's shared-memory buffers, the graphics card with vertical
// sync where there is one, or SDL's window surface where nothing better is offered.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/WindowSystem.h"

struct SDL_Window;

namespace platform::desktop {

class FramePresenter {
public:
    virtual ~FramePresenter() = default;

    // Shows one frame: S_OK, E_INVALIDARG for a frame that is not one, E_FAIL when the desktop
    // refuses. An empty frame shows nothing. A frame equal to the one shown before sends nothing;
    // where the frame's target tells which rows changed, only those are sent and nothing is read.
    virtual HRESULT show(const FrameView& frame) = 0;
    // The window's pixels were lost or changed (exposed, resized, restored): the next frame is
    // shown whole, however much of it changed.
    virtual void invalidate() = 0;
    // The display's refresh period, for presenters that wait for the display themselves.
    virtual void setRefreshPeriod(std::int64_t /*periodNs*/) {}
    // Memory the next frame, of this size, may be drawn into, so that showing it copies nothing:
    // what the display reads from. Null where the frame is drawn into the target's own image.
    // `intact`: the memory holds what the game drew there when it was last handed it.
    virtual std::uint32_t* frameMemory(int /*width*/, int /*height*/, int& /*strideBytes*/, bool& /*intact*/)
    {
        return nullptr;
    }
};

// Whether a frame's pixels can be read as one: pixels there and rows at least as wide as the frame.
bool validFrame(const FrameView& frame);

class WaylandLink;

// The way for this window (on Wayland through the backend's link, when there is one), chosen once the
// window has been created; never null.
std::unique_ptr<FramePresenter> choosePresenter(SDL_Window* window, WaylandLink* wayland);

// Whether the window should be made for OpenGL from the start (a local X display with a GPU), so
// that SDL need not make it anew when the graphics card's presenter is tried.
bool gpuMayPresent();

}  // namespace platform::desktop
