// The text format's face through fontconfig: the best installed face for the family, weight and
// style. A family that is not installed falls back to the configuration's sans-serif choice, matched
// at the same weight and slant.
#include "platform/cairo/FontMatch.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace platform::cairo {

cairo_font_face_t* matchFace(const std::string& family, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                             std::string& chosen)
{
    FcPattern* wanted = FcPatternCreate();
    if (wanted == nullptr) return nullptr;
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(wanted, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
    FcPatternAddInteger(wanted, FC_SLANT,
                        style == DWRITE_FONT_STYLE_ITALIC    ? FC_SLANT_ITALIC
                        : style == DWRITE_FONT_STYLE_OBLIQUE ? FC_SLANT_OBLIQUE
                                                             : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (match == nullptr) return nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) chosen = reinterpret_cast<const char*>(name);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);  // keeps what it needs of the match
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

}  // namespace platform::cairo
