// wl_shm presentation: up to three buffers take turns, each knowing which of its rows are older
// than the frame last shown; a new frame's changed rows are written into a buffer the compositor
// has let go of, damaged and committed with a frame callback that paces the next frame. The frames'
// surface is a desynchronised subsurface of SDL's, which takes no input (the pointer reaches SDL's
// surface and its frame) and is committed only when SDL has something pending for it.
#include "platform/linux/WaylandShmPresenter.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/UniqueFd.h"
#include "platform/linux/WaylandLink.h"
#include "platform/linux/WindowHandles.h"
#include "viewporter-client-protocol.h"

namespace platform::desktop {
namespace {

constexpr std::size_t kMostBuffers = 3;
// How long a frame may wait for the compositor to let go of a buffer before it is dropped.
constexpr int kReleaseWaitMs = 50;
// A frame callback not answered in this long is given up (the window was hidden meanwhile).
constexpr std::int64_t kForgottenCallbackNs = kNsPerSecond;

// Damages rows of a surface in buffer pixels, or where the compositor is older than that (a frame
// on SDL's surface at scale 1), in the surface's own units.
void damageRows(wl_surface* surface, int width, const RowBand& rows)
{
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, 0, rows.first, width, rows.rows());
    else
        wl_surface_damage(surface, 0, rows.first, width, rows.rows());
}

void damageAll(wl_surface* surface, const PixelSize& size) { damageRows(surface, size.width, RowBand{0, size.height}); }

}  // namespace

class WaylandShmPresenter::Buffer {
public:
    static std::unique_ptr<Buffer> create(wl_shm* shm, int width, int height)
    {
        const int stride = width * 4;
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
        const UniqueFd memory(memfd_create("vantorel-frame", MFD_CLOEXEC));
        if (!memory || ftruncate(memory.get(), static_cast<off_t>(bytes)) != 0) return nullptr;
        void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
        if (pixels == MAP_FAILED) return nullptr;
        std::unique_ptr<Buffer> made(new Buffer(pixels, bytes, width, height, stride));
        wl_shm_pool* pool = wl_shm_create_pool(shm, memory.get(), static_cast<int>(bytes));
        if (!pool) return nullptr;
        made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);  // the buffer keeps the memory
        if (!made->buffer_) return nullptr;
        static const wl_buffer_listener listener{&Buffer::released};
        wl_buffer_add_listener(made->buffer_, &listener, made.get());
        return made;
    }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer()
    {
        if (buffer_) wl_buffer_destroy(buffer_);
        munmap(pixels_, bytes_);
    }

    wl_buffer* buffer() const { return buffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    RowImage image() const { return RowImage{static_cast<const std::uint32_t*>(pixels_), stride_}; }
    std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(pixels_); }
    int strideBytes() const { return stride_; }
    bool busy = false;  // given to the compositor and not yet released
    bool intact = false;  // holds what the game drew there when it was last handed out
    RowBand stale;      // rows that differ from the frame last shown (all of them at first)

    // Brings the buffer up to the frame: its stale rows and the frame's changed ones.
    void take(const FrameView& frame, const RowBand& changed)
    {
        const RowBand rows = stale.joined(changed);
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        for (int y = rows.first; y < rows.end; ++y)
            std::memcpy(static_cast<std::uint8_t*>(pixels_) + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_),
                        reinterpret_cast<const std::uint8_t*>(frame.pixels) +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.strideBytes),
                        rowBytes);
        stale = RowBand{};
        intact = false;
    }

private:
    Buffer(void* pixels, std::size_t bytes, int width, int height, int stride)
        : pixels_(pixels), bytes_(bytes), width_(width), height_(height), stride_(stride)
    {
        stale = RowBand{0, height};
    }
    static void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

    void* pixels_;
    std::size_t bytes_;
    int width_;
    int height_;
    int stride_;
    wl_buffer* buffer_ = nullptr;
};

std::unique_ptr<WaylandShmPresenter> WaylandShmPresenter::create(SDL_Window* window, WaylandLink& link)
{
    const auto handles = waylandHandlesOf(window);
    if (!handles || handles->display != link.display()) return nullptr;
    std::unique_ptr<WaylandShmPresenter> presenter(new WaylandShmPresenter(window, link, handles->surface));
    if (!presenter->makeOwnSurface()) {
        // On SDL's surface, its frame callbacks asked for on the link's queue.
        presenter->sdlSurfaceOnQueue_ = link.onQueue(handles->surface);
        if (!presenter->sdlSurfaceOnQueue_) return nullptr;
        presenter->surface_ = handles->surface;
    }
    return presenter;
}

WaylandShmPresenter::WaylandShmPresenter(SDL_Window* window, WaylandLink& link, wl_surface* sdlSurface)
    : window_(window), link_(link), sdlSurface_(sdlSurface)
{
}

bool WaylandShmPresenter::makeOwnSurface()
{
    if (!link_.compositor() || !link_.subcompositor()) return false;
    ownSurface_ = wl_compositor_create_surface(link_.compositor());
    if (!ownSurface_) return false;
    subsurface_ = wl_subcompositor_get_subsurface(link_.subcompositor(), ownSurface_, sdlSurface_);
    if (!subsurface_) return false;
    wl_subsurface_set_position(subsurface_, 0, 0);
    wl_subsurface_set_desync(subsurface_);
    if (wl_region* none = wl_compositor_create_region(link_.compositor())) {
        wl_surface_set_input_region(ownSurface_, none);
        wl_region_destroy(none);
    }
    if (link_.viewporter()) viewport_ = wp_viewporter_get_viewport(link_.viewporter(), ownSurface_);
    surface_ = ownSurface_;
    return true;
}

WaylandShmPresenter::~WaylandShmPresenter()
{
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    buffers_.clear();
    if (viewport_) wp_viewport_destroy(viewport_);
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (ownSurface_) wl_surface_destroy(ownSurface_);
    if (sdlSurfaceOnQueue_) wl_proxy_wrapper_destroy(sdlSurfaceOnQueue_);
    wl_display_flush(link_.display());
}

void WaylandShmPresenter::setRefreshPeriod(std::int64_t periodNs)
{
    if (periodNs > 0) periodNs_ = periodNs;
}

void WaylandShmPresenter::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* presenter = static_cast<WaylandShmPresenter*>(data);
    if (presenter->frameCallback_ == callback) presenter->frameCallback_ = nullptr;
    wl_callback_destroy(callback);
}

void WaylandShmPresenter::waitForCompositor()
{
    if (!frameCallback_) return;
    const std::int64_t until = callbackAskedNs_ + 2 * periodNs_;
    while (frameCallback_) {
        const std::int64_t left = until - monotonicNs();
        if (left <= 0 || !link_.dispatch(static_cast<int>(left / kNsPerMs) + 1)) break;
    }
    if (frameCallback_ && monotonicNs() - callbackAskedNs_ > kForgottenCallbackNs) {
        wl_callback_destroy(frameCallback_);
        frameCallback_ = nullptr;
    }
}

WaylandShmPresenter::Buffer* WaylandShmPresenter::freeBuffer(int width, int height, const Buffer* except)
{
    // Buffers of another size are of no more use once the compositor has let go of them.
    std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
        return !b->busy && (b->width() != width || b->height() != height) && b.get() != shown_ &&
               b.get() != drawing_;
    });
    const std::int64_t until = monotonicNs() + kReleaseWaitMs * kNsPerMs;
    for (;;) {
        for (const auto& b : buffers_)
            if (!b->busy && b->width() == width && b->height() == height && b.get() != except) return b.get();
        if (buffers_.size() < kMostBuffers) {
            auto made = Buffer::create(link_.shm(), width, height);
            if (!made) return nullptr;
            buffers_.push_back(std::move(made));
            return buffers_.back().get();
        }
        const std::int64_t left = until - monotonicNs();
        if (left <= 0 || !link_.dispatch(static_cast<int>(left / kNsPerMs) + 1)) return nullptr;
    }
}

std::uint32_t* WaylandShmPresenter::frameMemory(int width, int height, int& strideBytes, bool& intact)
{
    drawing_ = nullptr;
    if (width <= 0 || height <= 0 || !link_.dispatch(0)) return nullptr;
    // Never the shown buffer: the next frame is compared with it.
    drawing_ = freeBuffer(width, height, shown_);
    if (!drawing_) return nullptr;
    strideBytes = drawing_->strideBytes();
    intact = drawing_->intact;
    drawing_->intact = false;  // until the game's frame comes back drawn there
    return drawing_->pixels();
}

HRESULT WaylandShmPresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    if (!validFrame(frame)) {
        whole_ = true;  // the next frame's changes are told against this one
        return E_INVALIDARG;
    }
    Buffer* const drawnHere = drawing_ && frame.pixels == drawing_->pixels() && drawing_->width() == frame.width &&
                                      drawing_->height() == frame.height
                                  ? drawing_
                                  : nullptr;
    drawing_ = nullptr;
    if (!link_.dispatch(0)) return E_FAIL;
    waitForCompositor();
    const bool comparable = !whole_ && shown_ && shown_->width() == frame.width && shown_->height() == frame.height;
    const RowImage shown = comparable ? shown_->image() : RowImage{};
    const ChangedBands changes = shownRows_.toSend(frame, comparable ? &shown : nullptr);
    if (drawnHere) {
        drawnHere->stale = RowBand{};  // drawn whole
        drawnHere->intact = true;
        return changes.empty() ? S_OK : commit(*drawnHere, changes);
    }
    if (changes.empty()) return S_OK;
    // Drawn in the target's own image: into a buffer the compositor has let go of.
    Buffer* next = freeBuffer(frame.width, frame.height, nullptr);
    if (!next) {
        shownRows_.forget();  // the frame did not become the shown one
        whole_ = true;        // and the next one's changes are told against it
        return link_.broken() ? E_FAIL : S_OK;  // dropped; the window keeps the last frame
    }
    next->take(frame, changes.span());
    return commit(*next, changes);
}

void WaylandShmPresenter::fitToWindow(const Buffer& buffer)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const PixelSize window{width, height};
    if (window.width <= 0 || window.height <= 0 || window == fitted_) return;
    fitted_ = window;
    if (viewport_) {
        // Buffer pixels at any scale (1.5 too) shown at the window's size.
        wp_viewport_set_destination(viewport_, window.width, window.height);
    } else {
        const int scale = std::max(1, buffer.width() / window.width);
        if (scale != bufferScale_ && buffer.width() % scale == 0 && buffer.height() % scale == 0) {
            wl_surface_set_buffer_scale(surface_, scale);
            bufferScale_ = scale;
        }
    }
    if (wl_region* opaque = wl_compositor_create_region(link_.compositor())) {
        wl_region_add(opaque, 0, 0, window.width, window.height);
        wl_surface_set_opaque_region(surface_, opaque);
        wl_region_destroy(opaque);
    }
}

void WaylandShmPresenter::commitWindow()
{
    windowDue_ = false;
    const PixelSize size = clientPixels(window_);
    if (size.width > 0 && size.height > 0 &&
        (!underneath_ || underneath_->width() != size.width || underneath_->height() != size.height)) {
        if (auto blank = Buffer::create(link_.shm(), size.width, size.height)) {
            wl_surface_attach(sdlSurface_, blank->buffer(), 0, 0);
            damageAll(sdlSurface_, size);
            retired_ = std::move(underneath_);
            underneath_ = std::move(blank);
        }
    }
    wl_surface_commit(sdlSurface_);
}

HRESULT WaylandShmPresenter::commit(Buffer& buffer, const ChangedBands& changes)
{
    for (const auto& b : buffers_)
        if (b.get() != &buffer) b->stale = b->stale.joined(changes.span());
    if (ownSurface_) fitToWindow(buffer);
    wl_surface_attach(surface_, buffer.buffer(), 0, 0);
    for (const RowBand& band : changes.bands) damageRows(surface_, buffer.width(), band);
    if (!frameCallback_) {
        frameCallback_ = wl_surface_frame(ownSurface_ ? ownSurface_ : sdlSurfaceOnQueue_);
        static const wl_callback_listener listener{&WaylandShmPresenter::frameDone};
        if (frameCallback_) wl_callback_add_listener(frameCallback_, &listener, this);
        callbackAskedNs_ = monotonicNs();
    }
    wl_surface_commit(surface_);
    if (ownSurface_ && windowDue_) {
        commitWindow();
    } else if (retired_ && !windowDue_) {
        retired_.reset();  // the compositor has had the new blank buffer for a frame
    }
    buffer.busy = true;
    shown_ = &buffer;
    whole_ = false;
    return wl_display_flush(link_.display()) < 0 && errno != EAGAIN ? E_FAIL : S_OK;
}

}  // namespace platform::desktop
