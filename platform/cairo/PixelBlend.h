// Source-over of one premultiplied colour into ARGB32 pixels at a coverage, one pixel or four at a
// time: what every solid shape of the band rasteriser ends in.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/cairo/RowKernels.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo {

// A premultiplied ARGB32 pixel buffer.
struct PixelBuffer {
    std::uint32_t* data;
    int width;
    int height;
    int stridePixels;

    std::uint32_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stridePixels; }
};

// A straight colour with alpha, each in 0..1.
struct SolidColour {
    float r, g, b, a;
};

// Each 8-bit channel of a pixel times f / 256, two channels per multiply.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t f)
{
    const std::uint32_t rb = ((p & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f & 0xFF00FF00u;
    return rb | ag;
}

// Sets every pixel of [from, to) to value. Written out because the compiler keeps std::fill on
// 32-bit pixels a store per pixel here, and the frame's clear is the largest run of all.
inline void fillPixelsBaseline(std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; from + 16 <= to; from += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 4), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 8), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 12), four);
    }
    for (; from + 4 <= to; from += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
#endif
    for (; from < to; ++from) *from = value;
}

// The same, long runs (the frame's clear, the middles of large shapes) with the widest stores the
// rows' table has.
inline void fillPixels(const RowKernels& rows, std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
    if (to - from >= RowKernels::kLongFill) {
        rows.fillLong(from, to, value);
        return;
    }
    fillPixelsBaseline(from, to, value);
}

// One colour ready to blend: its premultiplied pixel.
class Blender {
public:
    explicit Blender(SolidColour c)
    {
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const auto channel = [a](float v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * a * 255.0f + 0.5f);
        };
        alpha_ = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
        solid_ = (alpha_ << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
#if defined(__SSE2__)
        solidWide_ = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(solid_)), _mm_setzero_si128());
#endif
    }

    bool invisible() const { return alpha_ == 0; }
    bool opaque() const { return alpha_ == 255; }
    std::uint32_t pixel() const { return solid_; }

#if defined(__SSE2__)
    // blend() for four pixels side by side, coverages 0..1 in float lanes; the same arithmetic,
    // two pixels per 16-bit register.
    void blend4(std::uint32_t* pixels, __m128 coverage) const
    {
        const __m128 clamped = _mm_min_ps(_mm_max_ps(coverage, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        if (alpha_ == 255) {
            // The pixel moves towards the colour by the coverage, in 1/128 steps.
            const __m128i c = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(128.0f)), _mm_set1_ps(0.5f)));
            const __m128i c16 = _mm_packs_epi32(c, c);
            const __m128i pairs = _mm_unpacklo_epi16(c16, c16);
            const __m128i zero = _mm_setzero_si128();
            const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
            const __m128i low = towards(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi32(pairs, pairs));
            const __m128i high = towards(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi32(pairs, pairs));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(low, high));
            return;
        }
        const __m128i c = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(256.0f)), _mm_set1_ps(0.5f)));
        const __m128i zero = _mm_setzero_si128();
        const __m128i solid = solidWide_;
        const __m128i c16 = _mm_packs_epi32(c, c);              // c0 c1 c2 c3 c0 c1 c2 c3
        const __m128i pairs = _mm_unpacklo_epi16(c16, c16);     // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i cLow = _mm_unpacklo_epi32(pairs, pairs);  // pixels 0 and 1
        const __m128i cHigh = _mm_unpackhi_epi32(pairs, pairs); // pixels 2 and 3
        const __m128i sourceLow = _mm_srli_epi16(_mm_mullo_epi16(solid, cLow), 8);
        const __m128i sourceHigh = _mm_srli_epi16(_mm_mullo_epi16(solid, cHigh), 8);
        const __m128i full = _mm_set1_epi16(256);
        const auto inverseAlpha = [&](__m128i source) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                      _MM_SHUFFLE(3, 3, 3, 3));
            return _mm_sub_epi16(full, alpha);
        };
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128i dLow = _mm_unpacklo_epi8(destination, zero);
        const __m128i dHigh = _mm_unpackhi_epi8(destination, zero);
        const __m128i outLow =
            _mm_add_epi16(sourceLow, _mm_srli_epi16(_mm_mullo_epi16(dLow, inverseAlpha(sourceLow)), 8));
        const __m128i outHigh =
            _mm_add_epi16(sourceHigh, _mm_srli_epi16(_mm_mullo_epi16(dHigh, inverseAlpha(sourceHigh)), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(outLow, outHigh));
    }
#endif

    // Source-over of the colour at coverage 0..1, without branches on the coverage: edge pixels
    // come in no order a branch predictor could learn. Coverage 0 leaves the pixel as it was, 1
    // gives the colour. An opaque colour is reached in 1/128 steps of coverage (blend4 does the
    // same), any other in 1/256 steps.
    void blend(std::uint32_t& pixel, float coverage) const
    {
        const float clamped = std::clamp(coverage, 0.0f, 1.0f);
        if (alpha_ == 255) {
            const auto c = static_cast<std::int32_t>(clamped * 128.0f + 0.5f);  // 0..128
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto d = static_cast<std::int32_t>((pixel >> shift) & 0xFF);
                const auto s = static_cast<std::int32_t>((solid_ >> shift) & 0xFF);
                out |= static_cast<std::uint32_t>(d + (((s - d) * c + 64) >> 7)) << shift;
            }
            pixel = out;
            return;
        }
        const auto c = static_cast<std::uint32_t>(clamped * 256.0f + 0.5f);  // 0..256
        const std::uint32_t source = scalePixel(solid_, c);
        pixel = source + scalePixel(pixel, 256 - (source >> 24));
    }
    // A run of fully covered pixels.
    void fill(const RowKernels& rows, std::uint32_t* from, std::uint32_t* to) const
    {
        if (alpha_ == 255) {
            fillPixels(rows, from, to, solid_);
        } else {
            blendRun(from, to);
        }
    }
    // The same for a colour that is not opaque: each pixel blended.
    void blendRun(std::uint32_t* from, std::uint32_t* to) const
    {
        for (std::uint32_t* p = from; p < to; ++p) blend(*p, 1.0f);
    }

private:
#if defined(__SSE2__)
    // d + ((colour - d) * share + 64) / 128 per 16-bit lane, share 0..128.
    __m128i towards(__m128i d, __m128i share) const
    {
        const __m128i step = _mm_mullo_epi16(_mm_sub_epi16(solidWide_, d), share);
        return _mm_add_epi16(d, _mm_srai_epi16(_mm_add_epi16(step, _mm_set1_epi16(64)), 7));
    }
#endif

    std::uint32_t alpha_;
    std::uint32_t solid_;
#if defined(__SSE2__)
    __m128i solidWide_;  // the pixel's channels as 16-bit lanes, twice: made once, not per four pixels
#endif
};

}  // namespace platform::cairo
