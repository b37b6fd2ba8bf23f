// Frames through the Wayland compositor's shared-memory buffers on SDL's own surface: the changed
// rows are damaged, and the compositor's frame callbacks set the pace (no OpenGL is loaded).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/FramePresenter.h"

struct wl_callback;
struct wl_surface;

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
    void invalidate() override { whole_ = true; }
    void setRefreshPeriod(std::int64_t periodNs) override;
    std::uint32_t* frameMemory(int width, int height, int& strideBytes, bool& intact) override;

private:
    class Buffer;

    WaylandShmPresenter(WaylandLink& link, wl_surface* surface, wl_surface* surfaceOnQueue);
    // Waits for the compositor's go-ahead for the frame after the last one sent, at most two
    // refreshes after it was sent (a hidden window never gets one).
    void waitForCompositor();
    // A buffer the compositor is not reading, of the frame's size and other than `except`; null
    // when none comes in time.
    Buffer* freeBuffer(int width, int height, const Buffer* except);
    // Gives the compositor the buffer, which holds the whole frame, with the changed rows damaged.
    HRESULT commit(Buffer& buffer, const ChangedBands& changes);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t time);

    WaylandLink& link_;
    wl_surface* surface_;         // SDL's
    wl_surface* surfaceOnQueue_;  // the same surface, its frame callbacks on the link's queue
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* shown_ = nullptr;   // the buffer last given to the compositor
    Buffer* drawing_ = nullptr;  // the buffer the game was given to draw the next frame into
    ShownRows shownRows_;
    wl_callback* frameCallback_ = nullptr;
    std::int64_t callbackAskedNs_ = 0;
    std::int64_t periodNs_ = 1000000000 / 60;
    bool whole_ = true;
};

}  // namespace platform::desktop
