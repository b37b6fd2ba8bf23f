// Frames through the Wayland compositor's shared-memory buffers on a surface of the presenter's
// own, a subsurface covering SDL's window: only the changed rows are damaged (SDL damages the whole
// of its own surface on every commit), the buffers are at the output's own pixels, and the
// compositor's frame callbacks set the pace (no OpenGL is loaded). Without a subcompositor the
// frames go on SDL's surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/FramePresenter.h"
#include "platform/linux/WindowPixels.h"

struct wl_callback;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

namespace platform::desktop {

class WaylandLink;

class WaylandShmPresenter final : public FramePresenter {
public:
    // Null where the window is not a Wayland one.
    static std::unique_ptr<WaylandShmPresenter> create(SDL_Window* window, WaylandLink& link);
    ~WaylandShmPresenter() override;
    WaylandShmPresenter(const WaylandShmPresenter&) = delete;
    WaylandShmPresenter& operator=(const WaylandShmPresenter&) = delete;

    HRESULT show(const FrameView& frame) override;
    // Also what SDL's surface waits for: its next commit (SDL's pending sizes, the frame's
    // decorations) goes with the next frame.
    void invalidate() override
    {
        whole_ = true;
        windowDue_ = true;
    }
    void setRefreshPeriod(std::int64_t periodNs) override;
    std::uint32_t* frameMemory(int width, int height, int& strideBytes, bool& intact) override;

private:
    class Buffer;

    WaylandShmPresenter(SDL_Window* window, WaylandLink& link, wl_surface* sdlSurface);
    // Makes the presenter's own surface over SDL's; false where the compositor offers none.
    bool makeOwnSurface();
    // Waits for the compositor's go-ahead for the frame after the last one sent, at most two
    // refreshes after it was sent (a hidden window never gets one).
    void waitForCompositor();
    // A buffer the compositor is not reading, of the frame's size and other than `except`; null
    // when none comes in time.
    Buffer* freeBuffer(int width, int height, const Buffer* except);
    // Gives the compositor the buffer, which holds the whole frame, with the changed rows damaged.
    HRESULT commit(Buffer& buffer, const ChangedBands& changes);
    // The frame's surface shown at the window's size in the compositor's units.
    void fitToWindow(const Buffer& buffer);
    // SDL's surface committed, with a blank buffer of its size under the frames when that changed.
    void commitWindow();
    static void frameDone(void* data, wl_callback* callback, std::uint32_t time);

    SDL_Window* window_;
    WaylandLink& link_;
    wl_surface* sdlSurface_;
    wl_surface* surface_ = nullptr;  // where the frames go: the presenter's own, else SDL's
    wl_surface* ownSurface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wl_surface* sdlSurfaceOnQueue_ = nullptr;  // SDL's surface, its frame callbacks on the link's queue
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* shown_ = nullptr;   // the buffer last given to the compositor
    Buffer* drawing_ = nullptr;  // the buffer the game was given to draw the next frame into
    std::unique_ptr<Buffer> underneath_;  // SDL's surface's blank buffer
    std::unique_ptr<Buffer> retired_;     // the one before, until the compositor has the new one
    PixelSize fitted_;                    // the window size the frames' surface was last fitted to
    int bufferScale_ = 1;
    ShownRows shownRows_;
    wl_callback* frameCallback_ = nullptr;
    std::int64_t callbackAskedNs_ = 0;
    std::int64_t periodNs_ = 1000000000 / 60;
    bool whole_ = true;
    bool windowDue_ = true;
};

}  // namespace platform::desktop
