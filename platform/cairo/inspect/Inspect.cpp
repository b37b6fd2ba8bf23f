// The test-only views of Inspect.h, and its switches of how a target draws.
#include "platform/cairo/inspect/Inspect.h"

#include "platform/cairo/ComObject.h"
#include "platform/cairo/DWrite.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/Targets.h"
#include "platform/cairo/inspect/TargetCanvas.h"

namespace platform::cairo {

namespace {

// The 0 for a null surface or a point outside it reads the same as a fully transparent pixel, so a
// caller that must tell them apart has to check the bounds first.
std::uint32_t pixelOf(cairo_surface_t* surface, int x, int y)
{
    // Cairo gives width and height 0 for a surface that is not an image, so such a surface also
    // ends here, before its data is asked for.
    if (surface == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return 0;
    // Cairo may still hold drawing back; its memory may be read directly only after a flush.
    cairo_surface_flush(surface);
    // The stride counts bytes, so the row is found through a byte pointer and only then indexed in
    // 32-bit pixels: with stride 64, pixel (3, 2) lies at byte 2 * 64 + 3 * 4 = 140.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace

std::uint32_t pixelAt(ID2D1RenderTarget* target, int x, int y)
{
    Canvas* canvas = canvasOf(target);
    return canvas != nullptr ? pixelOf(canvas->surface(), x, y) : 0;
}

std::uint32_t pixelAt(ID2D1Bitmap* bitmap, int x, int y)
{
    // The cast gives null for a null pointer as well as for a bitmap of another class, so both
    // read as 0.
    auto* own = dynamic_cast<Bitmap*>(bitmap);
    return own != nullptr ? pixelOf(own->surface(), x, y) : 0;
}

long liveObjectCount() { return liveObjects; }

void finishPendingDrawing(ID2D1RenderTarget* target)
{
    if (Canvas* canvas = canvasOf(target)) canvas->finishPending();
}

std::size_t cachedImageCount(ID2D1RenderTarget* target)
{
    Canvas* canvas = canvasOf(target);
    return canvas != nullptr ? canvas->cache().size() : 0;
}

std::size_t cachedShapeCount(ID2D1RenderTarget* target)
{
    Canvas* canvas = canvasOf(target);
    return canvas != nullptr ? canvas->shapeCache().size() : 0;
}

void setShapeCaching(ID2D1RenderTarget* target, bool on)
{
    if (Canvas* canvas = canvasOf(target)) canvas->setShapeCaching(on);
}

void setBandRasterising(ID2D1RenderTarget* target, bool on)
{
    if (Canvas* canvas = canvasOf(target)) canvas->setBandRasterising(on);
}

void useWideVectors(ID2D1RenderTarget* target, bool wide)
{
    if (Canvas* canvas = canvasOf(target)) canvas->drawRowsWith(wide ? widestRows() : baselineRows());
}

void setBandHelpers(ID2D1RenderTarget* target, BandHelpers helpers)
{
    Canvas* canvas = canvasOf(target);
    if (canvas == nullptr) return;
    // There is no default case: a value outside the enumeration leaves the canvas's sharing as it
    // was.
    switch (helpers) {
    case BandHelpers::AsNeeded: canvas->setBandSharing(BandSharing::WhenItPays); break;
    case BandHelpers::Never: canvas->setBandSharing(BandSharing::Never); break;
    case BandHelpers::Always: canvas->setBandSharing(BandSharing::Always); break;
    }
}

int bandHelpersOfLastFrame(ID2D1RenderTarget* target)
{
    Canvas* canvas = canvasOf(target);
    // A target without a canvas gives the same 0 as a frame the caller drew alone.
    return canvas != nullptr ? canvas->lastBandHelpers() : 0;
}

std::string resolvedFamily(IDWriteTextFormat* format)
{
    auto* own = dynamic_cast<TextFormat*>(format);
    return own != nullptr ? own->family() : std::string{};
}

}  // namespace platform::cairo
