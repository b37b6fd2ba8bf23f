// Frames through SDL's window surface: for desktops that offer nothing better (an X server that
// cannot share memory with the game, such as a remote one).
#pragma once

#include "platform/linux/FramePresenter.h"

struct SDL_Surface;

namespace platform::desktop {

class SurfacePresenter final : public FramePresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    HRESULT show(const FrameView& frame) override;
    void invalidate() override { whole_ = true; }

private:
    SDL_Window* window_;
    const SDL_Surface* shown_ = nullptr;  // the window surface the last frame went into
    bool whole_ = true;
};

}  // namespace platform::desktop
