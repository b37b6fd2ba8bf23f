// Writes a kept frame as a PNG file with Cairo, which turns premultiplied pixels into plain RGBA.
#include <cairo.h>

#include "platform/headless/control.h"

namespace platform::headless {

bool writePng(const Frame& frame, const std::string& path, std::string* problem)
{
    const auto fail = [problem](const std::string& why) {
        if (problem != nullptr) *problem = why;
        return false;
    };
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return fail("no frame has been drawn");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail("out of memory");
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < frame.width; ++x)
            row[x] = frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                  static_cast<std::size_t>(x)];
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(status));
    return true;
}

}  // namespace platform::headless
