// Frames through the X server's shared memory (MIT-SHM): the changed rows are written into an image
// the server reads itself, on a connection of the presenter's own, without waiting for the server.
#pragma once

#include <memory>

#include "platform/linux/FramePresenter.h"

namespace platform::desktop {

class X11ShmPresenter final : public FramePresenter {
public:
    // Null where the window is not on X11 or the server cannot share memory with the game (a
    // remote display) or its pixels are not laid out as the frame's.
    static std::unique_ptr<X11ShmPresenter> create(SDL_Window* window);
    ~X11ShmPresenter() override;
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    HRESULT show(const FrameView& frame) override;
    void invalidate() override { whole_ = true; }

private:
    struct Connection;
    class SharedImage;

    X11ShmPresenter(SDL_Window* window, std::unique_ptr<Connection> connection);
    // Waits (briefly, never for long) until the server has read the image sent last.
    void waitUntilRead();
    void blackenBeyond(int frameWidth, int frameHeight);

    SDL_Window* window_;
    std::unique_ptr<Connection> x_;
    std::unique_ptr<SharedImage> image_;  // holds what the window shows
    bool reading_ = false;                // the server has not yet told that it read the image
    bool whole_ = true;
};

}  // namespace platform::desktop
