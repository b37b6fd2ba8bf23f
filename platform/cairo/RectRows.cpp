// The rows of axis-aligned rectangles and of the frame's clear.
#include <algorithm>

#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

// Splits a rectangle with fractional edges into partly covered columns at its sides and whole
// columns between them, worked out once for all rows. Each row then multiplies in its own vertical
// share. Only rows covered from top to bottom hand their whole columns to the colour's run fill;
// the rest are blended pixel by pixel. The clear needs no coverage and stores its value directly.
void fillLongBaseline(std::uint32_t* from, std::uint32_t* to, std::uint32_t value) { fillPixelsBaseline(from, to, value); }

void drawRectRows(const RowKernels& rows, const PixelBuffer& pixels, const RectShape& rect, const Blender& colour,
                  int fromRow, int toRow)
{
    // Clamping one pixel outside the buffer keeps the int conversions in range without changing
    // the coverage of any visible column.
    const double left = std::max(rect.left, -1.0);
    const double right = std::min(rect.right, pixels.width + 1.0);
    // Written negated so that a NaN edge also returns here.
    if (!(left < right)) return;
    const int first = std::max(0, floorInt(left));
    const int last = std::min(pixels.width - 1, ceilInt(right) - 1);
    // Coverage is the part of the pixel's square inside the rectangle, a product for an upright one.
    const auto across = [&](int x) {
        return static_cast<float>(std::min<double>(x + 1, right) - std::max<double>(x, left));
    };
    // Left 2.25 and right 5.5 give columns 2 to 5: 3 and 4 are whole, 2 gets 0.75 and 5 gets 0.5.
    const int wholeFirst = std::max(first, ceilInt(left));
    const int wholeLast = std::min(last, floorInt(right) - 1);
    for (int y = fromRow; y <= toRow; ++y) {
        const auto down = static_cast<float>(std::min<double>(y + 1, rect.bottom) - std::max<double>(y, rect.top));
        if (down <= 0) continue;
        std::uint32_t* row = pixels.row(y);
        // With both edges inside one column, the two side loops below would each blend it.
        if (wholeFirst > wholeLast) {
            for (int x = first; x <= last; ++x) colour.blend(row[x], std::min(1.0f, across(x)) * std::min(1.0f, down));
            continue;
        }
        for (int x = first; x < wholeFirst; ++x) colour.blend(row[x], across(x) * std::min(1.0f, down));
        if (down >= 1) {
            colour.fill(rows, row + wholeFirst, row + wholeLast + 1);
        } else {
            for (int x = wholeFirst; x <= wholeLast; ++x) colour.blend(row[x], down);
        }
        for (int x = wholeLast + 1; x <= last; ++x) colour.blend(row[x], across(x) * std::min(1.0f, down));
    }
}

void fillRows(const RowKernels& rows, const PixelBuffer& pixels, std::uint32_t value, int fromRow, int toRow)
{
    std::uint32_t* top = pixels.row(fromRow);
    // Rows without padding between them are one run.
    if (pixels.stridePixels == pixels.width) {
        // The cast comes first so that the pixel count is multiplied in pointer width.
        fillPixels(rows, top, top + static_cast<std::ptrdiff_t>(toRow - fromRow + 1) * pixels.width, value);
        return;
    }
    for (int y = fromRow; y <= toRow; ++y, top += pixels.stridePixels) fillPixels(rows, top, top + pixels.width, value);
}

}  // namespace platform::cairo
