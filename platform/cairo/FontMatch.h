// The font face a text format draws with, found for a family, weight and style: on the desktop
// through fontconfig (FontMatch.cpp), in the browser in the page's own font file (platform/web).
#pragma once

#include <cairo.h>

#include <string>

#include "platform/d2d.h"

namespace platform::cairo {

// The best face for the family, weight and style, with the family's name as it was found in
// `chosen`; nullptr when there is none. The caller owns the face.
cairo_font_face_t* matchFace(const std::string& family, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                             std::string& chosen);

}  // namespace platform::cairo
