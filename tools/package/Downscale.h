// A square cut from a picture and shrunk to an icon's size, every source pixel weighed by the area
// it covers, in whole numbers, so the same input gives the same bytes everywhere.
#pragma once

#include "tools/package/PngImage.h"

namespace package {

// The square of `side` pixels at (left, top), inside `source`, averaged down to size x size pixels
// (size <= side); colours are weighed by their alpha. An empty image when the square does not fit.
RgbaImage cropAndShrink(const RgbaImage& source, int left, int top, int side, int size);

}  // namespace package
