// The rows of kept images: glyphs painted source-over, and path fills' coverage blended in their
// colour, each with pixman's rounding so that they look exactly as Cairo draws them.
#include <algorithm>
#include <cstring>

#include "platform/cairo/ImageBlend.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

using namespace imageblend;

namespace {

// A run of `count` pixels from `to` (and its source), of which `room` may be written: groups of
// four may go past the run, over source pixels that are empty (the rest of the image row and its
// padding), which leave what is there.
void imageRunBaseline(std::uint32_t* to, const std::uint32_t* from, int count, int room)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i < count && i + 4 <= room; i += 4) overFour(to + i, from + i);
#endif
    for (; i < count; ++i) overOne(to + i, from + i);
}

// (The baseline leaves a fill's wholly covered run to the groups of four.)
void maskRunBaseline(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source, int, int)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), _mm_setzero_si128());
    for (; i < count && i + 4 <= room; i += 4) maskFour(to + i, coverage + i, colour, source);
#endif
    for (; i < count; ++i) maskOne(to + i, coverage + i, source);
}

}  // namespace

void imageRowsBaseline(const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    imageRowsWith<imageRunBaseline>(pixels, shape, fromRow, toRow);
}

void maskRowsBaseline(const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    maskRowsWith<maskRunBaseline>(pixels, shape, fromRow, toRow);
}

void drawImageRows(const RowKernels& rows, const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    rows.imageRows(pixels, shape, fromRow, toRow);
}

void drawMaskRows(const RowKernels& rows, const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    rows.maskRows(pixels, shape, fromRow, toRow);
}

}  // namespace platform::cairo
