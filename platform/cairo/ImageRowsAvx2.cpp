// The rows of kept images with AVX2: eight pixels at a time, and a fill's wholly covered run set
// with 32-byte stores; pixman's arithmetic, as the SSE2 form has it, pixel for pixel.
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)

#include <algorithm>
#include <cstring>

#include "platform/cairo/Avx2.h"
#include "platform/cairo/ImageBlend.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

using namespace imageblend;

namespace {

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i mulDiv255x(__m256i x, __m256i a)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i keepOfx(__m256i pixels16)
{
    return _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF));
}

// over4 for eight pixels (sources unpacked: pixels 0, 1 | 4, 5 and 2, 3 | 6, 7).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i over8(__m256i sourceLow, __m256i sourceHigh, __m256i destination)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_add_epi16(sourceLow, mulDiv255x(_mm256_unpacklo_epi8(destination, zero), keepOfx(sourceLow)));
    const __m256i high = _mm256_add_epi16(sourceHigh, mulDiv255x(_mm256_unpackhi_epi8(destination, zero), keepOfx(sourceHigh)));
    return _mm256_packus_epi16(low, high);
}

// imageRunBaseline with groups of eight first.
[[gnu::target("avx2")]] void overRunWide(std::uint32_t* to, const std::uint32_t* from, int count, int room)
{
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i < count && i + 8 <= room; i += 8) {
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
    for (; i < count && i + 4 <= room; i += 4) overFour(to + i, from + i);
    for (; i < count; ++i) overOne(to + i, from + i);
}

// Groups of eight of a fill's row from `i` while they start before `end` and fit in `room`; the
// first pixel they did not reach.
[[gnu::target("avx2"), gnu::always_inline]] inline int maskEights(std::uint32_t* to, const std::uint8_t* coverage, int i,
                                                                   int end, int room, std::uint32_t source)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(source));
    const __m256i colour = _mm256_unpacklo_epi8(solid, zero);
    const bool opaque = (source >> 24) == 255;
    for (; i < end && i + 8 <= room; i += 8) {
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

// maskRunBaseline with groups of eight first, and the row's wholly covered run [solidFrom, solidTo] of an
// opaque colour set (the groups before it may reach into it).
[[gnu::target("avx2")]] void maskRunWide(std::uint32_t* to, const std::uint8_t* coverage, int count, int room,
                                          std::uint32_t source, int solidFrom, int solidTo)
{
    int i = 0;
    if ((source >> 24) == 255 && solidTo - solidFrom >= 8 && room >= count + 8) {
        i = maskEights(to, coverage, 0, solidFrom, room, source);
        if (i <= solidTo) avx2::fillRun(to + std::max(i, solidFrom), to + solidTo + 1, _mm256_set1_epi32(static_cast<int>(source)));
        i = std::max(i, solidTo + 1);
    }
    i = maskEights(to, coverage, i, count, room, source);
    const __m128i colour4 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), _mm_setzero_si128());
    for (; i < count && i + 4 <= room; i += 4) maskFour(to + i, coverage + i, colour4, source);
    for (; i < count; ++i) maskOne(to + i, coverage + i, source);
}

}  // namespace

void imageRowsAvx2(const PixelBuffer& pixels, const ImageShape& shape, int fromRow, int toRow)
{
    imageRowsWith<overRunWide>(pixels, shape, fromRow, toRow);
}

void maskRowsAvx2(const PixelBuffer& pixels, const MaskShape& shape, int fromRow, int toRow)
{
    maskRowsWith<maskRunWide>(pixels, shape, fromRow, toRow);
}

}  // namespace platform::cairo

#endif
