// A frame's premultiplied pixels as a PNG file, through Cairo.
#include "platform/cairo/Png.h"

#include <cairo.h>

namespace platform::cairo {

HRESULT writePng(const FrameView& frame, const char* path)
{
    if (path == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return E_FAIL;
    // Cairo only reads the pixels while writing; the frame itself is never changed.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(frame.pixels));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.strideBytes);
    const cairo_status_t status = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
                                      ? cairo_surface_write_to_png(surface, path)
                                      : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace platform::cairo
