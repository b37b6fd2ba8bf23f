// Puts the game's finished frames into its window: through the graphics card with vertical sync
// where there is one, or straight into the window's own pixels where drawing would be done by
// the processor anyway (Xvfb, remote desktops), which costs a fraction of emulated OpenGL.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/core/WindowSystem.h"

namespace platform::desktop {

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

class FramePresenter {
public:
    // Chooses the way for this window. Made right after the window: an OpenGL renderer may make
    // the X window anew, losing whatever was set on the old one.
    explicit FramePresenter(SDL_Window* window);

    // Shows one frame (scaled to the window if their sizes differ): S_OK, E_INVALIDARG for a frame
    // that is not one, E_FAIL when the desktop refuses. An empty frame shows nothing.
    HRESULT show(const FrameView& frame);
    // Drops and remakes everything that belongs to the presentation device.
    void reset();

private:
    void choose();
    HRESULT showOnSurface(const FrameView& frame);
    HRESULT showWithRenderer(const FrameView& frame);

    SDL_Window* window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool onSurface_ = false;
};

}  // namespace platform::desktop
