// Test-only views into the layer's objects and switches of how they draw: pixels of targets and
// bitmaps, live objects, the cached effect results, the band rasteriser's checks. Only tests and
// benchmarks include this and link its library (platform_cairo_inspect); the game holds none of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d2d.h"

namespace platform::cairo {

// The premultiplied pixel 0xAARRGGBB at (x, y) in device pixels; 0 outside or for a foreign object.
std::uint32_t pixelAt(ID2D1RenderTarget* target, int x, int y);
std::uint32_t pixelAt(ID2D1Bitmap* bitmap, int x, int y);

// Objects of the layer alive now.
long liveObjectCount();

// How many resampled effect results a target keeps.
std::size_t cachedImageCount(ID2D1RenderTarget* target);

// How many rasterised path fills a target keeps, and whether it reuses them (on by default).
std::size_t cachedShapeCount(ID2D1RenderTarget* target);
void setShapeCaching(ID2D1RenderTarget* target, bool on);

// Whether a target draws solid lines, circles, rectangles and its clear with its own band
// rasteriser (on by default) or through Cairo, the reference the rasteriser is compared with.
void setBandRasterising(ID2D1RenderTarget* target, bool on);

// Whether a target's band rasteriser uses the widest vector forms the processor has (AVX2 where it
// has it; the default) or only the baseline ones (SSE2) that every processor has.
void useWideVectors(ID2D1RenderTarget* target, bool wide);

// Whether a target shares its frames' bands with helper threads: as a frame's work calls for
// (the default), never, or whenever it has more than one band to draw.
enum class BandHelpers { AsNeeded, Never, Always };
void setBandHelpers(ID2D1RenderTarget* target, BandHelpers helpers);
// How many helper threads drew the target's last frame with the caller (0: the caller alone).
int bandHelpersOfLastFrame(ID2D1RenderTarget* target);

// The check of the last frame a window target drew into the backend's memory: every band it left
// as that memory held it (the memory held the same shapes there already) is drawn again apart,
// from the shapes the target's record of the frame says the band holds, and compared with the
// memory. Nothing (all zero) for a frame checked before, or when there is none to check; call it
// before the backend hands that memory out again (the next BeginDraw but one).
struct SkippedBands {
    long frames = 0;        // frames checked
    long drawn = 0;         // bands drawn
    long skipped = 0;       // bands left as they were
    long throughCairo = 0;  // bands whose pixels did not follow from their shapes alone
    long wrong = 0;         // bands left as they were that did not match their drawing again

    SkippedBands& operator+=(const SkippedBands& more);
};
SkippedBands checkLastFrame(ID2D1RenderTarget* target);

// Finishes every drawing call made so far into the target's pixels, as EndDraw does before it
// hands the frame on (lets a benchmark time the drawing without the hand-over).
void finishPendingDrawing(ID2D1RenderTarget* target);

// The family fontconfig chose for a text format.
std::string resolvedFamily(IDWriteTextFormat* format);

}  // namespace platform::cairo
