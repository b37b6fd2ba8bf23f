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

void maskRunBaseline(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source)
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
    eachRow(pixels, *shape.image, shape.left, shape.top, 4, fromRow, toRow,
            [](std::uint32_t* to, const std::uint8_t* row, int count, int room, int, int) {
                imageRunBaseline(to, reinterpret_cast<const std::uint32_t*>(row), count, room);
            });
}

void maskRowsBaseline(const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    const std::uint32_t source = shape.source;
    eachRow(pixels, *shape.image, shape.left, shape.top, 1, fromRow, toRow,
            [source](std::uint32_t* to, const std::uint8_t* row, int count, int room, int, int) {
                maskRunBaseline(to, row, count, room, source);
            });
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
