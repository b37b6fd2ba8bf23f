// DWriteCreateFactory, CreateTextFormat and the text format, on cairo-ft; the face comes from
// the system's font lookup (FontMatch.h).
#include "platform/cairo/DWrite.h"

#include <cairo.h>

#include <cwchar>
#include <new>

#include "platform/cairo/FontMatch.h"

namespace platform::cairo {

// DWriteCreateFactory hands out a factory whose CreateTextFormat turns a family name, weight and
// style into a cairo face through matchFace, then wraps the face, size and chosen family in a
// TextFormat. The format takes over the caller's reference to the face and drops it in its
// destructor. Both creation functions null the out pointer before checking the other arguments, so
// a failure leaves null there.
TextFormat::TextFormat(cairo_font_face_t* face, float size, std::string family)
    : face_(face), size_(size), family_(std::move(family))
{
}

TextFormat::~TextFormat()
{
    if (face_ != nullptr) cairo_font_face_destroy(face_);
}

HRESULT TextFormat::SetTextAlignment(DWRITE_TEXT_ALIGNMENT alignment)
{
    // CENTER is the highest value accepted, so justified text is refused and the previous
    // alignment stays.
    if (alignment < DWRITE_TEXT_ALIGNMENT_LEADING || alignment > DWRITE_TEXT_ALIGNMENT_CENTER) return E_INVALIDARG;
    textAlignment_ = alignment;
    return S_OK;
}

HRESULT TextFormat::SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT alignment)
{
    if (alignment < DWRITE_PARAGRAPH_ALIGNMENT_NEAR || alignment > DWRITE_PARAGRAPH_ALIGNMENT_CENTER)
        return E_INVALIDARG;
    paragraphAlignment_ = alignment;
    return S_OK;
}

namespace {

class WriteFactory final : public ComObject<IDWriteFactory> {
public:
    HRESULT CreateTextFormat(const WCHAR* familyName, IDWriteFontCollection*, DWRITE_FONT_WEIGHT weight,
                             DWRITE_FONT_STYLE style, DWRITE_FONT_STRETCH, FLOAT size, const WCHAR*,
                             IDWriteTextFormat** format) override
    {
        if (format == nullptr) return E_POINTER;
        *format = nullptr;
        // Written as !(size > 0) so that a NaN size is refused too.
        if (familyName == nullptr || !(size > 0.0f) || weight < 1 || weight > 999) return E_INVALIDARG;
        std::string chosen;
        // A null face is not an error here: the format is still made, with whatever name chosen
        // holds.
        cairo_font_face_t* face = matchFace(toUtf8(familyName, std::wcslen(familyName)), weight, style, chosen);
        auto* made = new (std::nothrow) TextFormat(face, size, chosen);
        if (made == nullptr) {
            // No TextFormat exists to own the face, so it is released here.
            if (face != nullptr) cairo_font_face_destroy(face);
            return E_OUTOFMEMORY;
        }
        *format = made;
        return S_OK;
    }

protected:
    void* findInterface(REFIID riid) override
    {
        // The cast fixes the pointer to the interface before void* loses its type.
        return riid == IID_IDWriteFactory ? static_cast<IDWriteFactory*>(this) : nullptr;
    }
};

}  // namespace

}  // namespace platform::cairo

HRESULT DWriteCreateFactory(DWRITE_FACTORY_TYPE factoryType, REFIID iid, IUnknown** factory)
{
    if (factory == nullptr) return E_POINTER;
    *factory = nullptr;
    // Both types are served alike: each successful call makes a new factory.
    if (factoryType != DWRITE_FACTORY_TYPE_SHARED && factoryType != DWRITE_FACTORY_TYPE_ISOLATED) return E_INVALIDARG;
    if (!(iid == IID_IDWriteFactory) && !(iid == IID_IUnknown)) return E_NOINTERFACE;
    auto* made = new (std::nothrow) platform::cairo::WriteFactory();
    if (made == nullptr) return E_OUTOFMEMORY;
    *factory = made;
    return S_OK;
}
