// Frames through SDL's window surface: for desktops that offer nothing better (an X server that
// cannot share memory with the game, such as a remote one).
#pragma once

#include "platform/linux/FramePresenter.h"

namespace platform::desktop {

class SurfacePresenter final : public FramePresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    HRESULT show(const FrameView& frame) override;
    void invalidate() override { whole_ = true; }

private:
    SDL_Window* window_;
    bool whole_ = true;
};

}  // namespace platform::desktop
