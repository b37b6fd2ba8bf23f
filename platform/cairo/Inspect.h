// Test-only views into the layer's objects: pixels of targets and bitmaps, live objects, the
// cached effect results. Game code never includes this.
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

// Whether the band rasteriser may use AVX2 where the processor has it (the default), or only the
// SSE2 forms: for the whole process, targets made already too, from the next row drawn on.
void allowWideVectors(bool allowed);

// Whether a target shares its frames' bands with helper threads: as a frame's work calls for
// (the default), never, or whenever it has more than one band to draw.
enum class BandHelpers { AsNeeded, Never, Always };
void setBandHelpers(ID2D1RenderTarget* target, BandHelpers helpers);
// How many helper threads drew the target's last frame with the caller (0: the caller alone).
int bandHelpersOfLastFrame(ID2D1RenderTarget* target);

// While on, every band a window target leaves as it was at EndDraw (its memory held the same
// shapes there already) is drawn again apart and compared with what it left, in every window
// target; counted from when it was turned on.
struct SkippedBands {
    long frames = 0;        // window frames ended
    long drawn = 0;         // bands drawn
    long skipped = 0;       // bands left as they were
    long throughCairo = 0;  // bands whose pixels did not follow from their shapes alone
    long wrong = 0;         // bands left as they were that did not match their drawing again
};
void checkSkippedBands(bool on);
SkippedBands skippedBands();

// Finishes every drawing call made so far into the target's pixels, as EndDraw does before it
// hands the frame on (lets a benchmark time the drawing without the hand-over).
void finishPendingDrawing(ID2D1RenderTarget* target);

// The family fontconfig chose for a text format.
std::string resolvedFamily(IDWriteTextFormat* format);

}  // namespace platform::cairo
