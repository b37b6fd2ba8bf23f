// DirectWrite's factory and text format, with the font found by the system's lookup (FontMatch.h) and
// drawn by FreeType.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/cairo/ComObject.h"
#include "platform/core/Utf8.h"

namespace platform::cairo {

class TextFormat final : public ComObject<IDWriteTextFormat> {
public:
    // face may be null when the system has no font at all; such a format draws nothing.
    TextFormat(cairo_font_face_t* face, float size, std::string family);
    ~TextFormat() override;

    HRESULT SetTextAlignment(DWRITE_TEXT_ALIGNMENT alignment) override;
    HRESULT SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT alignment) override;
    FLOAT GetFontSize() override { return size_; }

    cairo_font_face_t* face() const { return face_; }
    const std::string& family() const { return family_; }
    DWRITE_TEXT_ALIGNMENT textAlignment() const { return textAlignment_; }
    DWRITE_PARAGRAPH_ALIGNMENT paragraphAlignment() const { return paragraphAlignment_; }

private:
    cairo_font_face_t* face_;
    float size_;
    std::string family_;  // the family the font lookup chose
    DWRITE_TEXT_ALIGNMENT textAlignment_ = DWRITE_TEXT_ALIGNMENT_LEADING;
    DWRITE_PARAGRAPH_ALIGNMENT paragraphAlignment_ = DWRITE_PARAGRAPH_ALIGNMENT_NEAR;
};

}  // namespace platform::cairo
