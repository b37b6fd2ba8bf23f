// Frames through the X server's shared memory (MIT-SHM), on a connection of the presenter's own.
// The game draws straight into one of two shared images while the server may still read the other;
// the rows that differ from the image shown last are sent with XShmPutImage, and the images trade
// places. The server reads the memory itself and says when it is done, so nothing waits for it but,
// rarely, the next frame's drawing.
#pragma once

#include <memory>

#include "platform/linux/ChangedRows.h"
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
    std::uint32_t* frameMemory(int width, int height, int& strideBytes, bool& intact) override;

private:
    struct Connection;
    class SharedImage;

    X11ShmPresenter(SDL_Window* window, std::unique_ptr<Connection> connection);
    // Waits (briefly, never for long) until the server has read the image.
    void waitUntilRead(SharedImage& image);
    // An image of this size in slot, made anew if it has another; false when none can be made.
    bool ensure(std::unique_ptr<SharedImage>& slot, int width, int height);
    // Sends the changed rows of the image to the window.
    void send(SharedImage& image, int width, const ChangedBands& changes);
    void blackenBeyond(int frameWidth, int frameHeight);

    SDL_Window* window_;
    std::unique_ptr<Connection> x_;
    std::unique_ptr<SharedImage> shown_;  // holds what the window shows
    std::unique_ptr<SharedImage> next_;   // the game draws the next frame here
    ShownRows shownRows_;
    bool whole_ = true;
};

}  // namespace platform::desktop
