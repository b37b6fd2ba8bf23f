// Finding where a kept image's rows hold anything.
#include "platform/cairo/BandImage.h"

#include <algorithm>

namespace platform::cairo {

// Measures a finished image surface once, so that drawing can skip empty columns and treat wholly
// covered runs apart. Each row is scanned for its outer columns and longest solid run, kept as
// four ints that the header's accessors index; then the rows are copied into a buffer with empty
// pixels after each.
BandImage::BandImage(cairo_surface_t* surface)
    : surface_(surface), coverageOnly_(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8),
      width_(cairo_image_surface_get_width(surface)), height_(cairo_image_surface_get_height(surface)),
      stride_(cairo_image_surface_get_stride(surface)), data_(nullptr)
{
    // Cairo requires the flush before the pixels are read directly.
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    extents_.assign(kPerRow * static_cast<std::size_t>(std::max(height_, 0)), 0);
    for (int y = 0; y < height_; ++y) {
        int first = width_, last = -1;
        int solidFirst = 0, solidLast = -1;
        int runStart = -1;  // start of the wholly covered run the scan is in, or -1
        // One step past the row, where the pixel counts as empty, closes a run that reaches the
        // last column.
        for (int x = 0; x <= width_; ++x) {
            bool empty = true, whole = false;
            if (x < width_) {
                if (coverageOnly_) {
                    empty = row(y)[x] == 0;
                    whole = row(y)[x] == 255;
                } else {
                    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row(y))[x];
                    empty = p == 0;
                    whole = (p >> 24) == 255;
                }
            }
            if (whole && runStart < 0) runStart = x;
            if (!whole && runStart >= 0) {
                // Lengths less one are compared: the initial 0 and -1 give -1, so a single pixel
                // (0) wins, and of equal runs the first stays. Coverage 0 255 255 0 9 gives first
                // 1, last 4, solid 1 to 2.
                if (x - 1 - runStart > solidLast - solidFirst) {
                    solidFirst = runStart;
                    solidLast = x - 1;
                }
                runStart = -1;
            }
            if (empty) continue;
            first = std::min(first, x);
            last = x;
        }
        int* out = extents_.data() + kPerRow * static_cast<std::size_t>(y);
        out[0] = first;
        out[1] = last;
        out[2] = solidFirst;
        out[3] = solidLast;
    }
    const int bytes = coverageOnly_ ? 1 : 4;
    // An ARGB32 row 10 pixels wide takes (10 + 8) * 4 = 72 bytes.
    paddedStride_ = static_cast<std::ptrdiff_t>(std::max(width_, 0) + kPadding) * bytes;
    padded_.assign(static_cast<std::size_t>(paddedStride_ * std::max(height_, 0)), 0);
    for (int y = 0; y < height_; ++y)
        std::copy(row(y), row(y) + static_cast<std::ptrdiff_t>(width_) * bytes,
                  padded_.begin() + static_cast<std::ptrdiff_t>(y) * paddedStride_);
}

}  // namespace platform::cairo
