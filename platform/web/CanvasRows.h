// A frame's rows as a canvas takes them: the game draws premultiplied ARGB32 pixels (B, G, R, A
// bytes in memory), a canvas's image data is R, G, B, A. The window shows its frame opaque, as the
// desktop does, so alpha becomes 255.
#pragma once

#include <cstdint>

namespace platform::web {

// Rows [first, end) of a frame of `width` pixels, rows strideBytes apart, into `out` (rows width x 4
// bytes apart, the same rows).
void toCanvasRows(const std::uint32_t* pixels, int width, int strideBytes, int first, int end, std::uint8_t* out);

}  // namespace platform::web
