// Finding where a kept image's rows hold anything.
#include "platform/cairo/BandImage.h"

#include <algorithm>

namespace platform::cairo {

BandImage::BandImage(cairo_surface_t* surface)
    : surface_(surface), coverageOnly_(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8),
      width_(cairo_image_surface_get_width(surface)), height_(cairo_image_surface_get_height(surface)),
      stride_(cairo_image_surface_get_stride(surface)), data_(nullptr)
{
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    extents_.assign(2 * static_cast<std::size_t>(std::max(height_, 0)), 0);
    for (int y = 0; y < height_; ++y) {
        int first = width_, last = -1;
        for (int x = 0; x < width_; ++x) {
            const bool empty = coverageOnly_ ? row(y)[x] == 0 : reinterpret_cast<const std::uint32_t*>(row(y))[x] == 0;
            if (empty) continue;
            first = std::min(first, x);
            last = x;
        }
        extents_[2 * static_cast<std::size_t>(y)] = first;
        extents_[2 * static_cast<std::size_t>(y) + 1] = last;
    }
}

}  // namespace platform::cairo
