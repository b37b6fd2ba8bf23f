// The arithmetic pixman uses for Cairo's paint and mask of one pixel, and of four with SSE2, and
// the walk over a kept image's rows: what every form of the kept images' rows shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cairo/ShapeRows.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo::imageblend {

// x * a / 255, rounded as pixman rounds it.
inline std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t a)
{
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over of a premultiplied pixel.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t keep = 255 - (source >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((source >> shift) & 0xFF) + mulDiv255((destination >> shift) & 0xFF, keep);
        out |= std::min(sum, 255u) << shift;
    }
    return out;
}

// The colour times a coverage, per channel.
inline std::uint32_t inside(std::uint32_t source, std::uint32_t coverage)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= mulDiv255((source >> shift) & 0xFF, coverage) << shift;
    return out;
}

inline void overOne(std::uint32_t* to, const std::uint32_t* from)
{
    if (*from != 0) *to = over(*from, *to);
}

inline void maskOne(std::uint32_t* to, const std::uint8_t* coverage, std::uint32_t source)
{
    if (*coverage != 0) *to = over(*coverage == 255 ? source : inside(source, *coverage), *to);
}

#if defined(__SSE2__)
inline __m128i mulDiv255(__m128i x, __m128i a)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// 255 minus each pixel's alpha, in all four lanes of the pixel.
inline __m128i keepOf(__m128i pixels16)
{
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_sub_epi16(_mm_set1_epi16(255), alpha);
}

// Four source-over pixels, sources as 16-bit lanes (pixels 0-1 and 2-3).
inline __m128i over4(__m128i sourceLow, __m128i sourceHigh, __m128i destination)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi16(sourceLow, mulDiv255(_mm_unpacklo_epi8(destination, zero), keepOf(sourceLow)));
    const __m128i high = _mm_add_epi16(sourceHigh, mulDiv255(_mm_unpackhi_epi8(destination, zero), keepOf(sourceHigh)));
    return _mm_packus_epi16(low, high);
}

// Four glyph pixels: nothing where the source is empty, the source where it is opaque.
inline void overFour(std::uint32_t* to, const std::uint32_t* from)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, zero)) == 0xFFFF) return;
    auto* at = reinterpret_cast<__m128i*>(to);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphas), alphas)) == 0xFFFF) {
        _mm_storeu_si128(at, source);
        return;
    }
    _mm_storeu_si128(at, over4(_mm_unpacklo_epi8(source, zero), _mm_unpackhi_epi8(source, zero), _mm_loadu_si128(at)));
}

// Four pixels of a fill's coverage in the colour (its channels as 16-bit lanes, twice).
inline void maskFour(std::uint32_t* to, const std::uint8_t* coverage, __m128i colour, std::uint32_t source)
{
    std::uint32_t four = 0;
    std::memcpy(&four, coverage, 4);
    if (four == 0) return;
    auto* at = reinterpret_cast<__m128i*>(to);
    if (four == 0xFFFFFFFFu && (source >> 24) == 255) {
        _mm_storeu_si128(at, _mm_set1_epi32(static_cast<int>(source)));
        return;
    }
    // Each coverage byte in the four lanes of its pixel.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);  // c0 c1 c2 c3 as 16-bit
    const __m128i pairs = _mm_unpacklo_epi16(bytes, bytes);                                      // c0 c0 c1 c1 c2 c2 c3 c3
    _mm_storeu_si128(at, over4(mulDiv255(colour, _mm_unpacklo_epi32(pairs, pairs)),
                               mulDiv255(colour, _mm_unpackhi_epi32(pairs, pairs)), _mm_loadu_si128(at)));
}
#endif

// Rows [fromRow, toRow] of the image placed at (left, top): for each, the part of the row that holds
// anything and lies inside the buffer is given to `run` (destination, the image's padded row from
// that part's first column, its count, how many pixels the destination row has from there, and
// from and to where in it the row is wholly covered, maybe nowhere).
template <typename Run>
void eachRow(const PixelBuffer& pixels, const BandImage& image, int left, int top, int bytes, int fromRow, int toRow,
             Run run)
{
    const int rowFrom = std::max(fromRow, top);
    const int rowTo = std::min(toRow, top + image.height() - 1);
    for (int y = rowFrom; y <= rowTo; ++y) {
        const int imageRow = y - top;
        const int first = std::max(image.first(imageRow), -left);
        const int last = std::min(image.last(imageRow), pixels.width - 1 - left);
        if (first > last) continue;
        run(pixels.row(y) + left + first, image.paddedRow(imageRow) + static_cast<std::ptrdiff_t>(first) * bytes,
            last - first + 1, pixels.width - left - first, std::max(image.solidFirst(imageRow), first) - first,
            std::min(image.solidLast(imageRow), last) - first);
    }
}

// A kept image's rows drawn with a run of its pixels, `run(to, from, count, room)`, and a kept
// coverage image's with `run(to, coverage, count, room, source, solidFrom, solidTo)`.
template <auto run>
void imageRowsWith(const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    eachRow(pixels, *shape.image, shape.left, shape.top, 4, fromRow, toRow,
            [](std::uint32_t* to, const std::uint8_t* row, int count, int room, int, int) {
                run(to, reinterpret_cast<const std::uint32_t*>(row), count, room);
            });
}
template <auto run>
void maskRowsWith(const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    const std::uint32_t source = shape.source;
    eachRow(pixels, *shape.image, shape.left, shape.top, 1, fromRow, toRow,
            [source](std::uint32_t* to, const std::uint8_t* row, int count, int room, int solidFrom, int solidTo) {
                run(to, row, count, room, source, solidFrom, solidTo);
            });
}

}  // namespace platform::cairo::imageblend
