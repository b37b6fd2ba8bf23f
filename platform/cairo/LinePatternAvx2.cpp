// A line pattern's rows blended with AVX2: eight pixels at a time, and the four after them with
// 128-bit registers; the same arithmetic as the SSE2 form, pixel for pixel.
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)

#include <algorithm>

#include "platform/cairo/Avx2.h"
#include "platform/cairo/LinePattern.h"
#include "platform/cairo/PatternBlend.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

namespace {

// The same, eight pixels at a time, and the four after them with 128-bit registers.
template <int kEights, int kFour>
[[gnu::target("avx2"), gnu::always_inline]] inline void blendEights(std::uint32_t* at, const std::uint16_t* lanes,
                                                                     PatternGroups groups)
{
    const int eights = kEights >= 0 ? kEights : groups.eights;
    const int four = kFour >= 0 ? kFour : groups.four;
    for (int group = 0; group < eights; ++group, lanes += 64, at += 8) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const auto* vectors = reinterpret_cast<const __m256i*>(lanes);  // colour low, high; keep low, high
        // As in blendPatternFour: channels unpacked into the high bytes, the product's high half.
        const __m256i low = _mm256_add_epi16(
            _mm256_loadu_si256(vectors), _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, destination), _mm256_loadu_si256(vectors + 2)));
        const __m256i high = _mm256_add_epi16(
            _mm256_loadu_si256(vectors + 1), _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, destination), _mm256_loadu_si256(vectors + 3)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(low, high));
    }
    if (four != 0) blendPatternFour(at, lanes, 8);
}

template <int kEights, int kFour>
[[gnu::target("avx2")]] void rowsOfEights(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                                          const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups)
{
    for (int y = 0; y < rows; ++y, left += slope, row += stride) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(LinePattern::kPhases - 1, static_cast<int>((whole + 1 - left) * LinePattern::kPhases));
        blendEights<kEights, kFour>(row + whole + 1, lanes + phase * phaseLanes, groups);
    }
}

// The row loop made for the groups the game's trails have at every scale (four pixels alone, one
// or two groups of eight, with or without four more), and a general one.
[[gnu::target("avx2")]] void rowsOfEightsFor(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left,
                                              double slope, const std::uint16_t* lanes, std::ptrdiff_t phaseLanes,
                                              PatternGroups groups)
{
    using Rows = void (*)(std::uint32_t*, std::ptrdiff_t, int, double, double, const std::uint16_t*, std::ptrdiff_t,
                          PatternGroups);
    Rows rowsOf = rowsOfEights<-1, -1>;
    if (groups.eights == 0 && groups.four != 0) rowsOf = rowsOfEights<0, 1>;
    if (groups.eights == 1) rowsOf = groups.four != 0 ? rowsOfEights<1, 1> : rowsOfEights<1, 0>;
    if (groups.eights == 2) rowsOf = groups.four != 0 ? rowsOfEights<2, 1> : rowsOfEights<2, 0>;
    rowsOf(row, stride, rows, left, slope, lanes, phaseLanes, groups);
}

[[gnu::target("avx2")]] void rowOfEights(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups)
{
    blendEights<-1, -1>(at, lanes, groups);
}

}  // namespace

void patternRowsAvx2(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                     const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups)
{
    rowsOfEightsFor(row, stride, rows, left, slope, lanes, phaseLanes, groups);
}

void patternRowAvx2(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups) { rowOfEights(at, lanes, groups); }

}  // namespace platform::cairo

#endif
