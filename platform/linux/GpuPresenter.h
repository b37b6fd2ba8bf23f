// Frames through the graphics card: an SDL renderer that waits for the display's refresh.
#pragma once

#include <memory>

#include "platform/linux/FramePresenter.h"
#include "platform/linux/SdlHandles.h"

namespace platform::desktop {

class GpuPresenter final : public FramePresenter {
public:
    // Null when the window has no renderer with vertical sync on real graphics hardware (a software
    // rasteriser would cost more than the processor's own copy to the window).
    static std::unique_ptr<GpuPresenter> create(SDL_Window* window);

    HRESULT show(const FrameView& frame) override;
    void invalidate() override { current_ = false; }

private:
    explicit GpuPresenter(SdlPtr<SDL_Renderer> renderer) : renderer_(std::move(renderer)) {}
    // The texture drawn into the window and shown at the refresh.
    HRESULT draw();

    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool current_ = false;  // the texture holds the last frame and the window shows it
};

}  // namespace platform::desktop
