// The AVX2 forms of the arithmetic the band rasteriser's shapes share (a colour's blend, a straight
// edge's area, a line's coverage, runs of one pixel), for the files of the AVX2 forms only: each
// is the same arithmetic as its SSE2 form beside the plain one, pixel for pixel.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "platform/cairo/Coverage.h"
#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/PixelBlend.h"

namespace platform::cairo::avx2 {

// Sets every pixel of [from, to) to the pixel in every lane of `solid`, with stores that may
// overlap, chosen by the run's length alone: the runs of a shape's rows (a disc's middle, a fill's
// covered part) grow or shrink a little from row to row, and a loop over their last few stores
// would be mispredicted at nearly every row.
[[gnu::target("avx2"), gnu::always_inline]] inline void fillRun(std::uint32_t* from, std::uint32_t* to, __m256i solid)
{
    const auto count = to - from;
    if (count >= 32) {
        for (; from + 32 < to; from += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), solid);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 8), solid);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 16), solid);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 24), solid);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 32), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 24), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 16), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 8), solid);
    } else if (count >= 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 8), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 16), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 8), solid);
    } else if (count >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), solid);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 8), solid);
    } else if (count >= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from), _mm256_castsi256_si128(solid));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to - 4), _mm256_castsi256_si128(solid));
    } else {
        for (; from < to; ++from) *from = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(solid));
    }
}

// Coverages c0..c7 (in 32-bit lanes) in the four lanes of each pixel, in the order the pixels
// unpack: c0 c0 c1 c1 | c4 c4 c5 c5 for each channel in `low`, c2 .. c3 | c6 .. c7 in `high`.
[[gnu::target("avx2"), gnu::always_inline]] inline void spread(__m256i c, __m256i& low, __m256i& high)
{
    const __m256i c16 = _mm256_packs_epi32(c, c);
    const __m256i pairs = _mm256_unpacklo_epi16(c16, c16);
    low = _mm256_unpacklo_epi32(pairs, pairs);
    high = _mm256_unpackhi_epi32(pairs, pairs);
}

// Blender's arithmetic on eight pixels unpacked to 16-bit lanes (pixels 0, 1 | 4, 5 in `low`, 2, 3
// | 6, 7 in `high`), with the colour's channels as 16-bit lanes; each channel stays within 0..255.
// A coverage within a rounding error of 0..1 gives what the clamped one gives.
[[gnu::target("avx2"), gnu::always_inline]] inline void blendUnpacked(__m256i& low, __m256i& high, __m256 coverage,
                                                                      __m256i colour, bool opaque)
{
    __m256i shareLow, shareHigh;
    if (opaque) {
        // The pixel moves towards the colour by the coverage, in 1/128 steps.
        spread(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(coverage, _mm256_set1_ps(128.0f)), _mm256_set1_ps(0.5f))),
               shareLow, shareHigh);
        const __m256i half = _mm256_set1_epi16(64);
        const __m256i stepLow = _mm256_mullo_epi16(_mm256_sub_epi16(colour, low), shareLow);
        const __m256i stepHigh = _mm256_mullo_epi16(_mm256_sub_epi16(colour, high), shareHigh);
        low = _mm256_add_epi16(low, _mm256_srai_epi16(_mm256_add_epi16(stepLow, half), 7));
        high = _mm256_add_epi16(high, _mm256_srai_epi16(_mm256_add_epi16(stepHigh, half), 7));
        return;
    }
    spread(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(coverage, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f))),
           shareLow, shareHigh);
    const __m256i sourceLow = _mm256_srli_epi16(_mm256_mullo_epi16(colour, shareLow), 8);
    const __m256i sourceHigh = _mm256_srli_epi16(_mm256_mullo_epi16(colour, shareHigh), 8);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i keepLow = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sourceLow, 0xFF), 0xFF));
    const __m256i keepHigh = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sourceHigh, 0xFF), 0xFF));
    low = _mm256_add_epi16(sourceLow, _mm256_srli_epi16(_mm256_mullo_epi16(low, keepLow), 8));
    high = _mm256_add_epi16(sourceHigh, _mm256_srli_epi16(_mm256_mullo_epi16(high, keepHigh), 8));
}

// Blender::blend4 for eight pixels.
[[gnu::target("avx2")]] inline void blend8(const Blender& colour, std::uint32_t* pixels, __m256 coverage)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(coverage, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256i zero = _mm256_setzero_si256();
    auto* at = reinterpret_cast<__m256i*>(pixels);
    const __m256i destination = _mm256_loadu_si256(at);
    __m256i low = _mm256_unpacklo_epi8(destination, zero);  // pixels 0, 1 | 4, 5
    __m256i high = _mm256_unpackhi_epi8(destination, zero); // pixels 2, 3 | 6, 7
    blendUnpacked(low, high, clamped, _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour.pixel())), zero),
                  colour.opaque());
    _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
}

// EdgeArea::area4 for eight distances, the terms given per lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 area8(__m256 s, __m256 m, __m256 k, __m256 inverseA,
                                                                __m256 halfInverseAB)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 u = _mm256_min_ps(_mm256_max_ps(s, _mm256_xor_ps(m, sign)), m);
    const __m256 e = _mm256_max_ps(_mm256_sub_ps(_mm256_andnot_ps(sign, u), k), _mm256_setzero_ps());
    const __m256 corner = _mm256_xor_ps(_mm256_mul_ps(_mm256_mul_ps(e, e), halfInverseAB), _mm256_and_ps(u, sign));
    return _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(0.5f), _mm256_mul_ps(u, inverseA)), corner);
}

// The edge's area for eight distances.
[[gnu::target("avx2")]] inline __m256 area8(const EdgeArea& edge, __m256 s)
{
    return area8(s, _mm256_set1_ps(edge.m), _mm256_set1_ps(edge.k), _mm256_set1_ps(edge.inverseA),
                 _mm256_set1_ps(edge.halfInverseAB));
}

// LineCoverage::across and along for eight pixels.
[[gnu::target("avx2")]] inline __m256 across8(const LineCoverage& line, __m256 d)
{
    const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), d);
    const __m256 half = _mm256_set1_ps(line.half());
    const __m256 inside = area8(line.edge(), _mm256_sub_ps(half, distance));
    if (!line.thin()) return inside;
    return _mm256_sub_ps(_mm256_add_ps(inside, area8(line.edge(), _mm256_add_ps(half, distance))), _mm256_set1_ps(1.0f));
}
[[gnu::target("avx2")]] inline __m256 along8(const LineCoverage& line, __m256 t)
{
    const __m256 rest = _mm256_sub_ps(_mm256_set1_ps(line.length()), t);
    if (!line.shortLine()) return area8(line.edge(), _mm256_min_ps(t, rest));
    return _mm256_sub_ps(_mm256_add_ps(area8(line.edge(), t), area8(line.edge(), rest)), _mm256_set1_ps(1.0f));
}

}  // namespace platform::cairo::avx2
