// Tint and Scale: property setting, and what their outputs look like when drawn.
#include "platform/cairo/Effects.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/cairo/OwnType.h"

namespace platform::cairo {

namespace {

// Reads a property value of exactly the expected size; a typed call must name the expected type.
template <typename T>
HRESULT readValue(D2D1_PROPERTY_TYPE type, D2D1_PROPERTY_TYPE expected, const BYTE* data, UINT32 size, T& out)
{
    // The size must fit exactly: a four-float vector needs 16 bytes. A failed check leaves out
    // untouched, so a property keeps its old value.
    if (data == nullptr || size != sizeof(T)) return E_INVALIDARG;
    if (type != D2D1_PROPERTY_TYPE_UNKNOWN && type != expected) return E_INVALIDARG;
    std::memcpy(&out, data, sizeof(T));
    return S_OK;
}

// Joins the exact bits of two floats, the first in the upper half: (1.0, 0.5) gives
// 0x3F8000003F000000. Nothing is rounded, so the smallest change of a property gives a different
// word.
std::uint64_t packPair(float a, float b)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(a)) << 32) | std::bit_cast<std::uint32_t>(b);
}

// A colour component in 0..255 for the tint, rounded.
std::uint32_t unit255(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// ---- Effect ----

Effect::Effect(ID2D1Factory* factory) : factory_(addRefd(factory)) {}

Effect::~Effect()
{
    // Gives back the references taken in SetInput and the constructor.
    releaseAndNull(input_);
    releaseAndNull(factory_);
}

void Effect::SetInput(UINT32 index, ID2D1Image* input, BOOL)
{
    if (index != 0) return;  // both effects have a single input
    // The new input is referenced before the old one is released; setting the same image again
    // could otherwise destroy it in between.
    if (input != nullptr) input->AddRef();
    releaseAndNull(input_);
    input_ = input;
}

void Effect::GetOutput(ID2D1Image** outputImage)
{
    if (outputImage == nullptr) return;
    // This counts on the effect itself, so a caller holding only the output keeps the whole
    // effect, and through it the input, alive.
    output_.AddRef();
    *outputImage = &output_;
}

ImageSource* imageSourceOf(ID2D1Image* image)
{
    if (auto* output = ownAs<Effect::Output>(image)) return output;
    if (auto* bitmap = ownAs<Bitmap>(image)) return bitmap;
    return nullptr;
}

// Looked up anew at each call. When the input is itself an effect's output, the calls below run
// down the chain to the bitmap at its end.
ImageSource* Effect::input() const { return imageSourceOf(input_); }

HRESULT Effect::Output::QueryInterface(REFIID riid, void** object)
{
    return handOutInterface(*this, riid == IID_IUnknown ? static_cast<ID2D1Image*>(this) : nullptr, object);
}

// The caller receives a reference of its own and has to release it.
void Effect::Output::GetFactory(ID2D1Factory** factory) { *factory = addRefd(owner_.factory_); }

// ---- Tint ----

HRESULT TintEffect::SetValue(UINT32 index, D2D1_PROPERTY_TYPE type, const BYTE* data, UINT32 dataSize)
{
    switch (index) {
    case D2D1_TINT_PROP_COLOR: {
        // Read as a plain vector first, then mapped x, y, z, w to r, g, b, a, and only on success.
        D2D1_VECTOR_4F v{};
        const HRESULT hr = readValue(type, D2D1_PROPERTY_TYPE_VECTOR4, data, dataSize, v);
        if (SUCCEEDED(hr)) color_ = {v.x, v.y, v.z, v.w};
        return hr;
    }
    case D2D1_TINT_PROP_CLAMP_OUTPUT:
        return readValue(type, D2D1_PROPERTY_TYPE_BOOL, data, dataSize, clampOutput_);
    default:
        return D2DERR_INVALID_PROPERTY;
    }
}

bool TintEffect::placeOutput(cairo_matrix_t& toDips)
{
    ImageSource* in = input();
    // Tinting moves no pixels, so the input's placement holds for the output too.
    return in != nullptr && in->placement(toDips);
}

bool TintEffect::describeOutput(std::uint64_t* words, int& count, int room)
{
    ImageSource* in = input();
    // The input's words come first, then this effect's two, so the key spells out the graph from
    // its source upwards. On false, count may already have advanced and the words are not a
    // complete key.
    if (in == nullptr || !in->describe(words, count, room) || room - count < 2) return false;
    words[count++] = packPair(color_.r, color_.g);
    words[count++] = packPair(color_.b, color_.a);
    return true;
}

bool TintEffect::evaluateOutput(cairo_surface_t*& surface, cairo_matrix_t& toDips)
{
    ImageSource* in = input();
    cairo_surface_t* source = nullptr;
    // On success the source surface is this method's to destroy, which happens on both ways out
    // below. The matrix is passed on as the input set it.
    if (in == nullptr || !in->evaluate(source, toDips)) return false;
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        cairo_surface_destroy(source);
        return false;
    }
    // Premultiplied factors: each channel of the (premultiplied) pixel is scaled by its factor.
    const std::uint32_t a = unit255(color_.a);
    // The order follows a native-endian ARGB32 pixel from its lowest byte up: blue, green, red,
    // alpha. A colour of red 1 and alpha 0.5 gives factors of 128 for both red and alpha.
    const std::uint32_t factor[4] = {unit255(color_.b * color_.a), unit255(color_.g * color_.a),
                                     unit255(color_.r * color_.a), a};
    const int inStride = cairo_image_surface_get_stride(source);
    const int outStride = cairo_image_surface_get_stride(out);
    const unsigned char* inRow = cairo_image_surface_get_data(source);
    unsigned char* outRow = cairo_image_surface_get_data(out);
    // Each surface steps by its own stride, since cairo may pad rows and the two need not match.
    for (int y = 0; y < height; ++y, inRow += inStride, outRow += outStride) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(inRow);
        auto* dst = reinterpret_cast<std::uint32_t*>(outRow);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = src[x];
            std::uint32_t q = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t v = (p >> (8 * c)) & 0xFFu;
                // Adding 127 rounds to the nearest: 200 * 128 is 25600, and 25727 / 255 gives 100.
                // Both operands are at most 255, so the result fits its byte and cannot spill into
                // the next channel.
                q |= ((v * factor[c] + 127u) / 255u) << (8 * c);
            }
            dst[x] = q;
        }
    }
    // Cairo must be told of pixels written behind its back before it uses the surface.
    cairo_surface_mark_dirty(out);
    cairo_surface_destroy(source);
    surface = out;
    return true;
}

// ---- Scale ----

HRESULT ScaleEffect::SetValue(UINT32 index, D2D1_PROPERTY_TYPE type, const BYTE* data, UINT32 dataSize)
{
    // Values are stored as given, without a range check, and take effect when the output is next
    // asked for.
    switch (index) {
    case D2D1_SCALE_PROP_SCALE:
        return readValue(type, D2D1_PROPERTY_TYPE_VECTOR2, data, dataSize, scale_);
    case D2D1_SCALE_PROP_CENTER_POINT:
        return readValue(type, D2D1_PROPERTY_TYPE_VECTOR2, data, dataSize, center_);
    case D2D1_SCALE_PROP_INTERPOLATION_MODE:
        return readValue(type, D2D1_PROPERTY_TYPE_ENUM, data, dataSize, interpolation_);
    case D2D1_SCALE_PROP_BORDER_MODE:
        return readValue(type, D2D1_PROPERTY_TYPE_ENUM, data, dataSize, borderMode_);
    case D2D1_SCALE_PROP_SHARPNESS:
        return readValue(type, D2D1_PROPERTY_TYPE_FLOAT, data, dataSize, sharpness_);
    case D2D1_SCALE_PROP_CACHED:
        return readValue(type, D2D1_PROPERTY_TYPE_BOOL, data, dataSize, cached_);
    default:
        return D2DERR_INVALID_PROPERTY;
    }
}

cairo_matrix_t ScaleEffect::scaling() const
{
    cairo_matrix_t m;
    // Cairo applies the last step added first: move the centre to the origin, scale, move back.
    // With centre 10 and scale 2, x = 12 becomes 2, then 4, then 14.
    cairo_matrix_init_translate(&m, center_.x, center_.y);
    cairo_matrix_scale(&m, scale_.x, scale_.y);
    cairo_matrix_translate(&m, -center_.x, -center_.y);
    return m;
}

bool ScaleEffect::placeOutput(cairo_matrix_t& toDips)
{
    ImageSource* in = input();
    cairo_matrix_t inner;
    if (in == nullptr || !in->placement(inner)) return false;
    const cairo_matrix_t outer = scaling();
    // The first matrix applies first: pixels go to the input's DIPs, then are scaled there.
    // Swapping them would scale about a centre measured in the wrong space.
    cairo_matrix_multiply(&toDips, &inner, &outer);
    return true;
}

bool ScaleEffect::describeOutput(std::uint64_t* words, int& count, int room)
{
    ImageSource* in = input();
    if (in == nullptr || !in->describe(words, count, room) || room - count < 2) return false;
    // The scale and centre are what scaling() is built from, so they are the properties named
    // here.
    words[count++] = packPair(scale_.x, scale_.y);
    words[count++] = packPair(center_.x, center_.y);
    return true;
}

bool ScaleEffect::evaluateOutput(cairo_surface_t*& surface, cairo_matrix_t& toDips)
{
    ImageSource* in = input();
    cairo_matrix_t inner;
    // No pixels are resampled: the input's surface passes straight to the caller, ownership
    // included, and only the matrix changes. This must agree with placeOutput, which works out the
    // same matrix without evaluating.
    if (in == nullptr || !in->evaluate(surface, inner)) return false;
    const cairo_matrix_t outer = scaling();
    cairo_matrix_multiply(&toDips, &inner, &outer);
    return true;
}

}  // namespace platform::cairo
