// The web backend's clock, its view of the page, the event pump, and the frames shown on the canvas.
#include "platform/web/PageWindowSystem.h"

#include <cmath>

#include "platform/core/BackendServices.h"
#include "platform/d2d.h"
#include "platform/web/CanvasRows.h"
#include "platform/web/PageImports.h"
#include "platform/web/PageKeys.h"

namespace platform::web {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr float kBaseDpi = 96.0f;
// Where the game's files lie in the page's file system: its sounds folder and font beside it.
constexpr const char* kExecutable = "\\game\\vantorel";
// Events a pass takes at most: a page left alone a long time may have many, and the pass is short.
constexpr int kMaxEventsPerPass = 256;
constexpr int kCodeBytes = 32;

// A tab runs one game: another tab's is a game of its own, which the game never looks for.
class NoOtherCopies final : public OtherCopies {
public:
    HWND findCopy(const char*, const char*) override { return nullptr; }
    BOOL copyPlacement(HWND, WINDOWPLACEMENT*) override { return FALSE; }
    BOOL showCopy(HWND, int) override { return FALSE; }
    BOOL bringCopyToFront(HWND) override { return FALSE; }
};

}  // namespace

std::int64_t PageWindowSystem::performanceCounter()
{
    return static_cast<std::int64_t>(std::llround(vantorel_page_now_ms() * 1e6));
}

std::int64_t PageWindowSystem::performanceFrequency() { return kNanosecondsPerSecond; }

std::int64_t PageWindowSystem::calendarSeconds()
{
    return static_cast<std::int64_t>(std::floor(vantorel_page_calendar_seconds()));
}

float PageWindowSystem::desktopDpi()
{
    // The page's device pixels per CSS pixel, as the desktop's DPI over 96, read once as Windows
    // reads it once for a process without DPI awareness.
    if (!dpi_) dpi_ = kBaseDpi * static_cast<float>(vantorel_page_pixel_ratio());
    return *dpi_;
}

RECT PageWindowSystem::desktopWorkArea()
{
    int width = 0;
    int height = 0;
    vantorel_page_viewport(&width, &height);
    return RECT{0, 0, width, height};
}

DWORD PageWindowSystem::executablePath(std::string& path)
{
    path = kExecutable;
    return ERROR_SUCCESS;
}

void PageWindowSystem::pumpEvents()
{
    // The loop's pace: a pass that follows a frame shown waits for the page's next animation frame,
    // where the browser shows it, as the desktop waits for the display.
    if (waitForFrame_) {
        waitForFrame_ = false;
        vantorel_page_wait_frame();
    }
    char code[kCodeBytes];
    for (int i = 0; i < kMaxEventsPerPass; ++i) {
        int a = 0;
        int b = 0;
        const int kind = vantorel_page_next_event(&a, &b, code, kCodeBytes);
        if (kind == kPageEventNone) break;
        handleEvent(kind, a, b, code);
    }
}

void PageWindowSystem::handleEvent(int kind, int a, int b, const char* code)
{
    if (page_ == nullptr) return;
    switch (kind) {
    case kPageEventKey: {
        const bool down = (a & 1) != 0;
        if (const auto message = keyMessageFor(code, down, (a & 2) != 0, (a & 4) != 0, (a & 8) != 0))
            PostMessageA(page_, message->message, message->wParam, message->lParam);
        break;
    }
    case kPageEventActivation:
        if ((a != 0) != active_) {
            active_ = a != 0;
            PostMessageA(page_, WM_ACTIVATEAPP, active_ ? TRUE : FALSE, 0);
        }
        break;
    case kPageEventViewport: fitToViewport(a, b); break;
    case kPageEventLostCanvas: canvasLost_ = true; break;
    default: break;
    }
}

void PageWindowSystem::fitToViewport(int width, int height)
{
    // The frame fills as much of the area as 16:9 allows: the player's resize of the tab is a drag
    // of the window's corner, and the game's own rules keep the aspect and the smallest size.
    if (width <= 0 || height <= 0) return;
    const int fittedWidth = static_cast<int>(std::min<std::int64_t>(width, std::int64_t{height} * 16 / 9));
    RECT client{};
    GetClientRect(page_, &client);
    if (client.right == fittedWidth && client.bottom == std::int64_t{fittedWidth} * 9 / 16) return;
    applyUserSizingClient(page_, WMSZ_BOTTOMRIGHT, fittedWidth, height);
}

FrameExtents PageWindowSystem::createNativeWindow(HWND hwnd, const NativeWindowInfo& info)
{
    // The canvas has no frame around it; the tab's title is the window's.
    if (page_ == nullptr) {
        page_ = hwnd;
        vantorel_page_set_title(info.title != nullptr ? info.title : "");
    }
    return FrameExtents{0, 0, 0, 0};
}

void PageWindowSystem::destroyNativeWindow(HWND hwnd)
{
    if (hwnd == page_) page_ = nullptr;
}

FrameStart PageWindowSystem::beginFrame(HWND hwnd, int width, int height)
{
    FrameStart start;
    if (hwnd != page_ || width <= 0 || height <= 0) return start;
    if (width != frameWidth_ || height != frameHeight_) {
        frame_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        canvasRows_.assign(frame_.size() * 4, 0);
        frameWidth_ = width;
        frameHeight_ = height;
        frameIntact_ = false;
        canvasWhole_ = false;
    }
    start.pixels = frame_.data();
    start.strideBytes = width * 4;
    start.intact = frameIntact_;
    frameIntact_ = true;  // the game's drawing is all the memory ever holds
    return start;
}

HRESULT PageWindowSystem::present(HWND hwnd, const FrameView& frame)
{
    if (hwnd != page_) return S_OK;
    if (canvasLost_) {
        // The frame is dropped; the game makes a new target and draws the next one whole.
        canvasLost_ = false;
        canvasWhole_ = false;
        frameIntact_ = false;
        return D2DERR_RECREATE_TARGET;
    }
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return S_OK;
    waitForFrame_ = true;
    // The target's own image, where it drew without the backend's memory, may have another size.
    const std::size_t bytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (canvasRows_.size() < bytes) canvasRows_.resize(bytes);
    const auto show = [&](int first, int end) {
        toCanvasRows(frame.pixels, frame.width, frame.strideBytes, first, end, canvasRows_.data());
        vantorel_page_show_rows(canvasRows_.data(), frame.width, frame.height, first, end);
    };
    if (!frame.changes.known || !canvasWhole_ || frame.pixels != frame_.data()) {
        show(0, frame.height);
        canvasWhole_ = frame.pixels == frame_.data();
        return S_OK;
    }
    for (int i = 0; i < frame.changes.count; ++i) show(frame.changes.spans[i].first, frame.changes.spans[i].end);
    return S_OK;
}

OtherCopies& PageWindowSystem::otherCopies()
{
    static NoOtherCopies none;
    return none;
}

}  // namespace platform::web

namespace platform {

WindowSystem& windowSystem()
{
    static web::PageWindowSystem system;
    return system;
}

}  // namespace platform
