// Making render targets, brushes and effects; the window target's resize and presentation.
#include "platform/cairo/Targets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/WindowSystem.h"

namespace platform::cairo {

namespace {
// The limit is inclusive: a side of 16384 passes and 16385 is refused. createCompatibleTarget
// applies the same number to sizes in DIPs, before any conversion to pixels.
constexpr UINT32 kMaxPixels = 16384;  // the largest side of a target, as on common hardware
}

cairo_surface_t* newSurface(UINT32 width, UINT32 height)
{
    // Tested before the casts to int, so a huge UINT32 can't reach Cairo as a negative size.
    if (width > kMaxPixels || height > kMaxPixels) return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    // Cairo reports failure through the surface's status, not a null pointer, so the error surface
    // is turned into null here for the callers.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Repeats newSurface's size test instead of being told the cause, so the two conditions must stay
// alike. A failed 20000 x 10 gives the size error, a failed 100 x 100 E_OUTOFMEMORY.
HRESULT surfaceFailure(UINT32 width, UINT32 height)
{
    return width > kMaxPixels || height > kMaxPixels ? D2DERR_MAX_TEXTURE_SIZE_EXCEEDED : E_OUTOFMEMORY;
}

HRESULT createBrush(ID2D1Factory* factory, const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
                    ID2D1SolidColorBrush** brush)
{
    if (brush == nullptr) return E_POINTER;
    *brush = nullptr;
    if (color == nullptr) return E_INVALIDARG;
    const float opacity = properties != nullptr ? properties->opacity : 1.0f;
    auto* made = new (std::nothrow) SolidColorBrush(factory, *color, opacity);
    if (made == nullptr) return E_OUTOFMEMORY;
    *brush = made;
    return S_OK;
}

HRESULT createEffect(ID2D1Factory* factory, REFCLSID effectId, ID2D1Effect** effect)
{
    if (effect == nullptr) return E_POINTER;
    *effect = nullptr;
    Effect* made = nullptr;
    if (effectId == CLSID_D2D1Tint) {
        made = new (std::nothrow) TintEffect(factory);
    } else if (effectId == CLSID_D2D1Scale) {
        made = new (std::nothrow) ScaleEffect(factory);
    } else {
        return D2DERR_EFFECT_IS_NOT_REGISTERED;
    }
    if (made == nullptr) return E_OUTOFMEMORY;
    *effect = made;
    return S_OK;
}

// Builds three objects over one surface: the Bitmap, the Canvas that draws into it, and the
// BitmapTarget that keeps both. Each failure path frees what was made so far, and *target stays
// null until all of them exist.
HRESULT createCompatibleTarget(Canvas& parent, const D2D1_SIZE_F* desiredSize, const D2D1_SIZE_U* desiredPixelSize,
                               const D2D1_PIXEL_FORMAT* desiredFormat, ID2D1BitmapRenderTarget** target)
{
    if (target == nullptr) return E_POINTER;
    *target = nullptr;
    if (desiredFormat != nullptr &&
        !(desiredFormat->format == DXGI_FORMAT_UNKNOWN || desiredFormat->format == DXGI_FORMAT_B8G8R8A8_UNORM))
        return E_INVALIDARG;
    // The size in DIPs and in pixels follow from each other through the parent's DPI; a size
    // given in pixels wins over one given in DIPs, and with neither the parent's size is used.
    const float dpiX = parent.dpiX();
    const float dpiY = parent.dpiY();
    D2D1_SIZE_F dips = desiredSize != nullptr ? *desiredSize : parent.size();
    // Written as negated comparisons so that NaN, which fails every comparison, is refused along
    // with negative sizes. Only DIPs are bounded here: 10000 DIPs at 192 DPI pass, become 20000
    // pixels, and are then refused by newSurface.
    if (!(dips.width >= 0) || !(dips.height >= 0) || dips.width > static_cast<float>(kMaxPixels) ||
        dips.height > static_cast<float>(kMaxPixels))
        return E_INVALIDARG;
    // Rounded up so that a partly covered last pixel still has room: 101 DIPs at 144 DPI are 151.5
    // pixels, giving 152.
    D2D1_SIZE_U pixels{static_cast<UINT32>(std::ceil(dips.width * dpiX / 96.0f)),
                       static_cast<UINT32>(std::ceil(dips.height * dpiY / 96.0f))};
    if (desiredPixelSize != nullptr) {
        pixels = *desiredPixelSize;
        // Only a size given in pixels alone is converted back, for example 300 pixels at 144 DPI
        // to 200 DIPs. When both sizes are given, the DIPs stay as asked.
        if (desiredSize == nullptr)
            dips = {static_cast<float>(pixels.width) * 96.0f / dpiX, static_cast<float>(pixels.height) * 96.0f / dpiY};
    }
    cairo_surface_t* surface = newSurface(pixels.width, pixels.height);
    if (surface == nullptr) return surfaceFailure(pixels.width, pixels.height);
    auto* bitmap = new (std::nothrow) Bitmap(parent.factory(), surface, dpiX, dpiY);
    // No Bitmap exists to take the surface, so it is destroyed directly; the later failures
    // release the bitmap instead.
    if (bitmap == nullptr) {
        cairo_surface_destroy(surface);
        return E_OUTOFMEMORY;
    }
    std::unique_ptr<Canvas> canvas(new (std::nothrow) Canvas(parent.factory(), surface, dpiX, dpiY, dips));
    if (canvas == nullptr) {
        bitmap->Release();
        return E_OUTOFMEMORY;
    }
    // On success the creator's reference to the bitmap passes to the target, whose destructor
    // releases it.
    auto* made = new (std::nothrow) BitmapTarget(std::move(canvas), bitmap);
    if (made == nullptr) {
        bitmap->Release();
        return E_OUTOFMEMORY;
    }
    *target = made;
    return S_OK;
}

// own_ has its own reference so that the image survives while borrow() points the canvas at other
// memory. The surface is read through this->canvas() because the parameter of the same name has
// already been moved from.
HwndTarget::HwndTarget(std::unique_ptr<Canvas> canvas, HWND hwnd)
    : TargetImpl(std::move(canvas)), hwnd_(hwnd), own_(cairo_surface_reference(this->canvas().surface()))
{
}

HwndTarget::~HwndTarget() { cairo_surface_destroy(own_); }

// Settles where the frame goes before the canvas begins it: nowhere, into the backend's memory, or
// into the own image when none is offered or borrow() refuses it. heldNow_ then carries the record
// of that memory's contents to EndDraw.
void HwndTarget::BeginDraw()
{
    Canvas& c = canvas();
    const D2D1_SIZE_U size = c.pixelSize();
    const FrameStart start =
        windowSystem().beginFrame(hwnd_, static_cast<int>(size.width), static_cast<int>(size.height));
    skipping_ = !start.draw;
    if (skipping_) return;
    if (start.pixels != nullptr && borrow(start.pixels, start.strideBytes)) {
        heldNow_ = takeHeld(start.pixels, start.strideBytes, start.intact);
    } else {
        useOwnImage();
        heldNow_ = std::move(ownHeld_);  // leaves nothing known of the image while it is drawn
    }
    c.beginDraw();
}

// Matches on address and stride together. The entry leaves the list even when the memory is not
// intact, so a stale record can't be found later and EndDraw can add the new one without a
// duplicate.
std::shared_ptr<const BandRecord> HwndTarget::takeHeld(const std::uint32_t* pixels, int strideBytes, bool intact)
{
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const Held& h) { return h.pixels == pixels && h.strideBytes == strideBytes; });
    if (it == held_.end()) return nullptr;
    std::shared_ptr<const BandRecord> record = std::move(it->record);
    held_.erase(it);
    return intact ? record : nullptr;
}

// The result points into changedRows_, so it holds only until the next call.
FrameChanges HwndTarget::changesSincePresented(const BandRecord* drawn, int height)
{
    changedRows_.clear();
    const BandRecord* before = presented_.get();
    // With nothing comparable, the whole height is reported as one span.
    if (drawn == nullptr || before == nullptr || drawn->width() != before->width() ||
        drawn->height() != before->height()) {
        if (height > 0) changedRows_.push_back({0, height});
    } else {
        for (int band = 0; band < drawn->bands(); ++band) {
            int first = 0, end = 0;
            drawn->differingRows(band, *before, first, end);
            if (first >= end) continue;
            // Spans exclude their end row, so touching ones join: differing rows 0 to 16, 16 to 32
            // and 40 to 48 become {0, 32} and {40, 48}.
            if (!changedRows_.empty() && changedRows_.back().end == first)
                changedRows_.back().end = end;
            else
                changedRows_.push_back({first, end});
        }
    }
    return FrameChanges{true, changedRows_.data(), static_cast<int>(changedRows_.size())};
}

HRESULT HwndTarget::EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2)
{
    if (tag1 != nullptr) *tag1 = 0;
    if (tag2 != nullptr) *tag2 = 0;
    // Checked before drawing(), since a skipped frame never began the canvas. presented_ is left
    // alone, so the next drawn frame is compared with the last one really drawn.
    if (skipping_) {
        skipping_ = false;
        return windowSystem().present(hwnd_, FrameView{nullptr, 0, 0, 0});
    }
    Canvas& c = canvas();
    if (!c.drawing()) return D2DERR_WRONG_STATE;  // no frame was begun: nothing to hand on
    std::shared_ptr<const BandRecord> drawn;
    const HRESULT drawResult = c.endDraw(heldNow_.get(), drawn);
    heldNow_.reset();
    cairo_surface_t* surface = c.surface();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (borrowing_) {
        // New entries go to the back, so the front is the memory drawn longest ago.
        if (held_.size() >= kMostHeld) held_.erase(held_.begin());
        held_.push_back({pixels, stride, drawn});
    } else {
        ownHeld_ = drawn;
    }
    // The comparison must come before presented_ is replaced, or the frame would be compared with
    // itself.
    const FrameView frame{pixels, cairo_image_surface_get_width(surface), height, stride,
                          changesSincePresented(drawn.get(), height)};
    presented_ = std::move(drawn);
    // A borrowed frame stays in the canvas until the next BeginDraw, for tests' pixel views only:
    // nothing draws outside BeginDraw and EndDraw.
    const HRESULT presented = windowSystem().present(GetHwnd(), frame);
    // The frame is presented even after a drawing error, but that error is the one returned.
    return FAILED(drawResult) ? drawResult : presented;
}

bool HwndTarget::borrow(std::uint32_t* pixels, int strideBytes)
{
    const int width = cairo_image_surface_get_width(own_);
    const int height = cairo_image_surface_get_height(own_);
    // A row must fit and be a whole number of 32-bit pixels: for width 100, a stride of 448
    // passes, while 396 and 402 are refused.
    if (strideBytes < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) || strideBytes % 4 != 0)
        return false;
    // Cairo neither copies nor owns this memory, so it must stay valid for as long as the canvas
    // uses it.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, strideBytes);
    const bool usable = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (usable) {
        Canvas& c = canvas();
        c.replaceSurface(surface, c.size());
        borrowing_ = true;
    }
    cairo_surface_destroy(surface);  // the canvas holds it while it draws there
    return usable;
}

void HwndTarget::useOwnImage()
{
    if (!borrowing_) return;
    Canvas& c = canvas();
    c.replaceSurface(own_, c.size());
    borrowing_ = false;
}

HRESULT HwndTarget::Resize(const D2D1_SIZE_U* pixelSize)
{
    if (pixelSize == nullptr) return E_INVALIDARG;
    // Made before the old image is given up, so a failed resize leaves the target as it was.
    cairo_surface_t* surface = newSurface(pixelSize->width, pixelSize->height);
    if (surface == nullptr) return surfaceFailure(pixelSize->width, pixelSize->height);
    cairo_surface_destroy(own_);
    own_ = surface;
    ownHeld_.reset();     // a new image, whatever address it has
    borrowing_ = false;  // a frame begun before goes on in the new image
    Canvas& c = canvas();
    c.replaceSurface(own_, {static_cast<float>(pixelSize->width) * 96.0f / c.dpiX(),
                            static_cast<float>(pixelSize->height) * 96.0f / c.dpiY()});
    return S_OK;
}

}  // namespace platform::cairo
