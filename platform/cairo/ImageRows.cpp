// The rows of kept images: glyphs painted source-over, and path fills' coverage blended in their
// colour, each with pixman's rounding so that they look exactly as Cairo draws them.
#include <algorithm>
#include <cstring>

#include "platform/cairo/ShapeRows.h"
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace platform::cairo {

namespace {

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
#endif

#if defined(VANTOREL_HAS_AVX2_PATHS)
[[gnu::target("avx2")]] inline __m256i mulDiv255x(__m256i x, __m256i a)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i keepOfx(__m256i pixels16)
{
    return _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF));
}

// over4 for eight pixels (sources unpacked: pixels 0, 1 | 4, 5 and 2, 3 | 6, 7).
[[gnu::target("avx2")]] inline __m256i over8(__m256i sourceLow, __m256i sourceHigh, __m256i destination)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_add_epi16(sourceLow, mulDiv255x(_mm256_unpacklo_epi8(destination, zero), keepOfx(sourceLow)));
    const __m256i high = _mm256_add_epi16(sourceHigh, mulDiv255x(_mm256_unpackhi_epi8(destination, zero), keepOfx(sourceHigh)));
    return _mm256_packus_epi16(low, high);
}

// overRun's groups of eight; returns how many pixels it did.
[[gnu::target("avx2")]] int overEights(std::uint32_t* to, const std::uint32_t* from, int count)
{
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 8 <= count; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        if (_mm256_testz_si256(source, source)) continue;  // nothing to add
        auto* at = reinterpret_cast<__m256i*>(to + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(source, alphas), alphas)) == -1) {
            _mm256_storeu_si256(at, source);
            continue;
        }
        _mm256_storeu_si256(at, over8(_mm256_unpacklo_epi8(source, zero), _mm256_unpackhi_epi8(source, zero),
                                      _mm256_loadu_si256(at)));
    }
    return i;
}

// maskRun's groups of eight; returns how many pixels it did.
[[gnu::target("avx2")]] int maskEights(std::uint32_t* to, const std::uint8_t* coverage, int count, std::uint32_t source)
{
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(source));
    const __m256i colour = _mm256_unpacklo_epi8(solid, zero);
    const bool opaque = (source >> 24) == 255;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, coverage + i, 8);
        if (eight == 0) continue;
        auto* at = reinterpret_cast<__m256i*>(to + i);
        if (eight == ~std::uint64_t{0} && opaque) {
            _mm256_storeu_si256(at, solid);
            continue;
        }
        // Each coverage byte in the four lanes of its pixel, in the unpacked pixels' order.
        const __m256i words = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i)));
        const __m256i c16 = _mm256_packs_epi32(words, words);  // c0 .. c3 c0 .. c3 | c4 .. c7 c4 .. c7
        const __m256i pairs = _mm256_unpacklo_epi16(c16, c16);
        const __m256i low = _mm256_unpacklo_epi32(pairs, pairs);
        const __m256i high = _mm256_unpackhi_epi32(pairs, pairs);
        _mm256_storeu_si256(at, over8(mulDiv255x(colour, low), mulDiv255x(colour, high), _mm256_loadu_si256(at)));
    }
    return i;
}
#endif

void overRun(std::uint32_t* to, const std::uint32_t* from, int count)
{
    int i = 0;
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (count >= 8 && hasAvx2()) i = overEights(to, from, count);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphas), alphas));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, zero)) == 0xFFFF) continue;  // nothing to add
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), source);
            continue;
        }
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         over4(_mm_unpacklo_epi8(source, zero), _mm_unpackhi_epi8(source, zero), destination));
    }
#endif
    for (; i < count; ++i)
        if (from[i] != 0) to[i] = over(from[i], to[i]);
}

void maskRun(std::uint32_t* to, const std::uint8_t* coverage, int count, std::uint32_t source)
{
    int i = 0;
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (count >= 8 && hasAvx2()) i = maskEights(to, coverage, count, source);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    const bool opaque = (source >> 24) == 255;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, coverage + i, 4);
        if (four == 0) continue;
        if (four == 0xFFFFFFFFu && opaque) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_set1_epi32(static_cast<int>(source)));
            continue;
        }
        // Each coverage byte in the four lanes of its pixel.
        const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);  // c0 c1 c2 c3 as 16-bit
        const __m128i pairs = _mm_unpacklo_epi16(bytes, bytes);                                      // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i low = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i high = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         over4(mulDiv255(colour, low), mulDiv255(colour, high), destination));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t c = coverage[i];
        if (c != 0) to[i] = over(c == 255 ? source : inside(source, c), to[i]);
    }
}

// Rows [fromRow, toRow] of the image placed at (left, top): for each, the parts of the row that hold
// anything and lie inside the buffer, given to `run` (destination, image row, first image column,
// count) and, for the row's wholly covered run, to `whole` the same way.
template <typename Run, typename Whole>
void eachRun(const PixelBuffer& pixels, const BandImage& image, int left, int top, int fromRow, int toRow, Run run,
             Whole whole)
{
    const int rowFrom = std::max(fromRow, top);
    const int rowTo = std::min(toRow, top + image.height() - 1);
    for (int y = rowFrom; y <= rowTo; ++y) {
        const int imageRow = y - top;
        const int first = std::max(image.first(imageRow), -left);
        const int last = std::min(image.last(imageRow), pixels.width - 1 - left);
        if (first > last) continue;
        std::uint32_t* to = pixels.row(y) + left;
        const std::uint8_t* from = image.row(imageRow);
        const int solidFirst = std::max(image.solidFirst(imageRow), first);
        const int solidLast = std::min(image.solidLast(imageRow), last);
        if (solidFirst > solidLast) {
            run(to + first, from, first, last - first + 1);
            continue;
        }
        if (first < solidFirst) run(to + first, from, first, solidFirst - first);
        whole(to + solidFirst, from, solidFirst, solidLast - solidFirst + 1);
        if (solidLast < last) run(to + solidLast + 1, from, solidLast + 1, last - solidLast);
    }
}

}  // namespace

void drawImageRows(const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    const auto run = [](std::uint32_t* to, const std::uint8_t* row, int first, int count) {
        overRun(to, reinterpret_cast<const std::uint32_t*>(row) + first, count);
    };
    // Opaque pixels replace what is under them.
    const auto whole = [](std::uint32_t* to, const std::uint8_t* row, int first, int count) {
        std::memcpy(to, reinterpret_cast<const std::uint32_t*>(row) + first, static_cast<std::size_t>(count) * 4);
    };
    eachRun(pixels, *shape.image, shape.left, shape.top, fromRow, toRow, run, whole);
}

void drawMaskRows(const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    const auto run = [&shape](std::uint32_t* to, const std::uint8_t* row, int first, int count) {
        maskRun(to, row + first, count, shape.source);
    };
    const auto whole = [&shape, &run](std::uint32_t* to, const std::uint8_t* row, int first, int count) {
        if ((shape.source >> 24) == 255) {
            fillPixels(to, to + count, shape.source);  // full coverage of an opaque colour
        } else {
            run(to, row, first, count);
        }
    };
    eachRun(pixels, *shape.image, shape.left, shape.top, fromRow, toRow, run, whole);
}

}  // namespace platform::cairo
