// MIT-SHM presentation: two shared images per window, one holding what the window shows and one the
// game draws the next frame into. The rows of the new frame that differ from the shown one are sent
// with XShmPutImage, and the two trade places. A frame drawn elsewhere (the target's own image) is
// compared with the shown image and its changed rows copied there instead.
#include "platform/linux/X11ShmPresenter.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/MonotonicClock.h"
#include "platform/linux/WindowHandles.h"

namespace platform::desktop {
namespace {

// The longest the game waits for the server to finish reading an image before writing into it
// again; normally it finished a frame earlier.
constexpr int kReadWaitMs = 100;

// Set by the error handler while an image is being attached: the server cannot reach the memory.
bool attachRefused = false;
int noteAttachError(Display*, XErrorEvent*)
{
    attachRefused = true;
    return 0;
}

}  // namespace

struct X11ShmPresenter::Connection {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = 0;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

class X11ShmPresenter::SharedImage {
public:
    static std::unique_ptr<SharedImage> create(Connection& x, int width, int height)
    {
        std::unique_ptr<SharedImage> made(new SharedImage(x.display));
        made->image_ = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                                       &made->segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!made->image_ || made->image_->bits_per_pixel != 32) return nullptr;
        const std::size_t bytes = static_cast<std::size_t>(made->image_->bytes_per_line) * static_cast<std::size_t>(height);
        made->segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (made->segment_.shmid < 0) return nullptr;
        void* memory = shmat(made->segment_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(made->segment_.shmid, IPC_RMID, nullptr);
            return nullptr;
        }
        made->segment_.shmaddr = made->image_->data = static_cast<char*>(memory);
        made->segment_.readOnly = False;
        // The server attaches now or refuses; the segment then goes once both sides let go of it.
        attachRefused = false;
        const auto previous = XSetErrorHandler(noteAttachError);
        const bool attached = XShmAttach(x.display, &made->segment_) && XSync(x.display, False) && !attachRefused;
        XSetErrorHandler(previous);
        shmctl(made->segment_.shmid, IPC_RMID, nullptr);
        if (!attached) return nullptr;
        made->attached_ = true;
        return made;
    }

    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
    ~SharedImage()
    {
        // The server lets go of the memory in request order, after any image it still reads.
        if (attached_) XShmDetach(display_, &segment_);
        if (segment_.shmaddr) shmdt(segment_.shmaddr);
        if (image_) {
            image_->data = nullptr;  // the memory was the segment's, not Xlib's
            XDestroyImage(image_);
        }
    }

    bool reading = false;  // sent, and the server has not yet said it read it
    bool intact = false;   // holds what the game drew there when it was last handed out

    ShmSeg segment() const { return segment_.shmseg; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    int strideBytes() const { return image_->bytes_per_line; }
    std::uint32_t* pixels() const { return reinterpret_cast<std::uint32_t*>(image_->data); }
    XImage* image() const { return image_; }

private:
    explicit SharedImage(Display* display) : display_(display) { segment_.shmaddr = nullptr; }

    Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::create(SDL_Window* window)
{
    const auto handles = x11HandlesOf(window);
    if (!handles) return nullptr;
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(DisplayString(handles->display));
    if (!x->display || !XShmQueryExtension(x->display)) return nullptr;
    x->window = handles->window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x->display, x->window, &attributes) || !attributes.visual) return nullptr;
    // The frame's words are 0xAARRGGBB in the processor's order: the window's pixels must be too.
    // (SDL gives its windows a DirectColor visual where there is one, with a colour map that leaves
    // every channel as it is.)
    const Visual* visual = attributes.visual;
    const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || (attributes.depth != 24 && attributes.depth != 32) ||
        ImageByteOrder(x->display) != hostOrder)
        return nullptr;
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    XGCValues values{};
    values.graphics_exposures = False;
    x->gc = XCreateGC(x->display, x->window, GCGraphicsExposures, &values);
    x->completionType = XShmGetEventBase(x->display) + ShmCompletion;
    // A server that cannot reach the game's memory (a remote one) refuses the first image.
    if (!SharedImage::create(*x, 1, 1)) return nullptr;
    return std::unique_ptr<X11ShmPresenter>(new X11ShmPresenter(window, std::move(x)));
}

X11ShmPresenter::X11ShmPresenter(SDL_Window* window, std::unique_ptr<Connection> connection)
    : window_(window), x_(std::move(connection))
{
}

X11ShmPresenter::~X11ShmPresenter()
{
    next_.reset();
    shown_.reset();
}

void X11ShmPresenter::waitUntilRead(SharedImage& image)
{
    const std::int64_t until = monotonicNs() + kReadWaitMs * kNsPerMs;
    XEvent event;
    while (image.reading) {
        while (XCheckTypedEvent(x_->display, x_->completionType, &event)) {
            const ShmSeg done = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
            for (SharedImage* each : {shown_.get(), next_.get()})
                if (each && each->segment() == done) each->reading = false;
        }
        const std::int64_t left = until - monotonicNs();
        if (!image.reading || left <= 0) break;
        pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left / kNsPerMs) + 1);
    }
    image.reading = false;  // read by now, or the server is too slow to be waited for
}

bool X11ShmPresenter::ensure(std::unique_ptr<SharedImage>& slot, int width, int height)
{
    if (slot && slot->width() == width && slot->height() == height) return true;
    slot.reset();  // the server lets go of the memory after any image it still reads
    slot = SharedImage::create(*x_, width, height);
    return slot != nullptr;
}

std::uint32_t* X11ShmPresenter::frameMemory(int width, int height, int& strideBytes, bool& intact)
{
    if (width <= 0 || height <= 0 || !ensure(next_, width, height)) return nullptr;
    waitUntilRead(*next_);
    strideBytes = next_->strideBytes();
    intact = next_->intact;
    next_->intact = false;  // until the game's frame comes back drawn there
    return next_->pixels();
}

void X11ShmPresenter::send(SharedImage& image, int width, const ChangedBands& changes)
{
    // The server answers the last request only: it reads the images in request order.
    for (std::size_t i = 0; i < changes.bands.size(); ++i) {
        const RowBand& band = changes.bands[i];
        XShmPutImage(x_->display, x_->window, x_->gc, image.image(), 0, band.first, 0, band.first,
                     static_cast<unsigned>(width), static_cast<unsigned>(band.rows()),
                     i + 1 == changes.bands.size() ? True : False);
    }
    image.reading = true;
    if (whole_) blackenBeyond(width, image.height());
    whole_ = false;
    XFlush(x_->display);
}

void X11ShmPresenter::blackenBeyond(int frameWidth, int frameHeight)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width > frameWidth)
        XFillRectangle(x_->display, x_->window, x_->gc, frameWidth, 0, static_cast<unsigned>(width - frameWidth),
                       static_cast<unsigned>(std::max(height, frameHeight)));
    if (height > frameHeight)
        XFillRectangle(x_->display, x_->window, x_->gc, 0, frameHeight, static_cast<unsigned>(width),
                       static_cast<unsigned>(height - frameHeight));
}

HRESULT X11ShmPresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    if (!validFrame(frame)) {
        whole_ = true;  // the next frame's changes are told against this one
        return E_INVALIDARG;
    }
    const bool drawnHere = next_ && frame.pixels == next_->pixels() && next_->width() == frame.width &&
                           next_->height() == frame.height;
    if (drawnHere) next_->intact = true;
    const bool comparable = !whole_ && shown_ && shown_->width() == frame.width && shown_->height() == frame.height;
    const RowImage shown = comparable ? RowImage{shown_->pixels(), shown_->strideBytes()} : RowImage{};
    const ChangedBands changes = shownRows_.toSend(frame, comparable ? &shown : nullptr);
    if (changes.empty()) return S_OK;
    if (drawnHere) {
        send(*next_, frame.width, changes);
        std::swap(shown_, next_);
        return S_OK;
    }
    // Drawn in the target's own image: its changed rows go into the shown image first.
    if (!ensure(shown_, frame.width, frame.height)) {
        shownRows_.forget();
        whole_ = true;
        return E_FAIL;
    }
    waitUntilRead(*shown_);
    shown_->intact = false;  // it holds rows copied from elsewhere
    const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels);
    auto* destination = reinterpret_cast<std::uint8_t*>(shown_->pixels());
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (const RowBand& band : changes.bands)
        for (int y = band.first; y < band.end; ++y)
            std::memcpy(destination + static_cast<std::size_t>(y) * static_cast<std::size_t>(shown_->strideBytes()),
                        source + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.strideBytes), rowBytes);
    send(*shown_, frame.width, changes);
    return S_OK;
}

}  // namespace platform::desktop
