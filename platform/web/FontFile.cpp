// The text format's face in the browser, where there is no font configuration: every family is
// drawn with the one font the page carries, DejaVu Sans (the face the desktop's configuration
// chooses for a family it does not have), read by FreeType from the page's file system.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/cairo/FontMatch.h"

namespace platform::cairo {
namespace {

constexpr const char* kFontFile = "/game/fonts/DejaVuSans.ttf";

FT_Library freetype()
{
    // Made once and kept for the program's life: Cairo's faces keep using it.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

const cairo_user_data_key_t kFaceKey{};

}  // namespace

cairo_font_face_t* matchFace(const std::string&, DWRITE_FONT_WEIGHT, DWRITE_FONT_STYLE, std::string& chosen)
{
    FT_Library library = freetype();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, kFontFile, 0, &face) != 0) return nullptr;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // The FreeType face lives as long as Cairo's face.
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, doneFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        return nullptr;
    }
    if (face->family_name != nullptr) chosen = face->family_name;
    return cairoFace;
}

}  // namespace platform::cairo
