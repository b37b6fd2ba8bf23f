// The rows of kept images: glyphs painted source-over, and path fills' coverage blended in their
// colour, each with pixman's rounding so that they look exactly as Cairo draws them.
#include <algorithm>
#include <cstring>

#include "platform/cairo/ImageBlend.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

using namespace imageblend;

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

void maskRunBaseline(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source, int, int)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), _mm_setzero_si128());
    for (; i < count && i + 4 <= room; i += 4) maskFour(to + i, coverage + i, colour, source);
#endif
    for (; i < count; ++i) maskOne(to + i, coverage + i, source);
}

namespace {

// Rows [fromRow, toRow] of the image placed at (left, top): for each, the part of the row that holds
// anything and lies inside the buffer is given to `run` (destination, the image's padded row from
// that part's first column, its count, how many pixels the destination row has from there, and
// from and to where in it the row is wholly covered, maybe nowhere).
template <typename Run>
void eachRow(const PixelBuffer& pixels, const BandImage& image, int left, int top, int bytes, int fromRow, int toRow,
             Run run)
{
    const int rowFrom = std::max(fromRow, top);
    const int rowTo = std::min(toRow, top + image.height() - 1);
    for (int y = rowFrom; y <= rowTo; ++y) {
        const int imageRow = y - top;
        const int first = std::max(image.first(imageRow), -left);
        const int last = std::min(image.last(imageRow), pixels.width - 1 - left);
        if (first > last) continue;
        run(pixels.row(y) + left + first, image.paddedRow(imageRow) + static_cast<std::ptrdiff_t>(first) * bytes,
            last - first + 1, pixels.width - left - first, std::max(image.solidFirst(imageRow), first) - first,
            std::min(image.solidLast(imageRow), last) - first);
    }
}

}  // namespace

void drawImageRows(const RowKernels& rows, const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    const auto run = rows.imageRun;
    eachRow(pixels, *shape.image, shape.left, shape.top, 4, fromRow, toRow,
            [run](std::uint32_t* to, const std::uint8_t* row, int count, int room, int, int) {
                run(to, reinterpret_cast<const std::uint32_t*>(row), count, room);
            });
}

void drawMaskRows(const RowKernels& rows, const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    const std::uint32_t source = shape.source;
    const auto run = rows.maskRun;
    eachRow(pixels, *shape.image, shape.left, shape.top, 1, fromRow, toRow,
            [run, source](std::uint32_t* to, const std::uint8_t* row, int count, int room, int solidFrom, int solidTo) {
                run(to, row, count, room, source, solidFrom, solidTo);
            });
}

}  // namespace platform::cairo
