// A line's rows with AVX2: the groups of four taken two at a time, eight pixels' coverage and
// blend at once; the same arithmetic as the SSE2 form, pixel for pixel.
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)

#include "platform/cairo/Avx2.h"
#include "platform/cairo/LineRowsWith.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

namespace {

// The second four's distances are the first's plus four steps, and the next group's the second's
// plus four steps, exactly as four at a time.
template <bool kEnds>
[[gnu::target("avx2")]] int lineEights(const Blender& colour, const LineCoverage& coverage, int width, std::uint32_t* row,
                                       int x, int last, __m128& dv, __m128& tv, __m128 dStep4, __m128 tStep4)
{
    for (; x <= last && x + 7 < width; x += 8) {
        const __m128 dNext = _mm_add_ps(dv, dStep4);
        const __m128 tNext = _mm_add_ps(tv, tStep4);
        __m256 c = avx2::across8(coverage, _mm256_set_m128(dNext, dv));
        if constexpr (kEnds) c = _mm256_mul_ps(c, avx2::along8(coverage, _mm256_set_m128(tNext, tv)));
        avx2::blend8(colour, row + x, c);
        dv = _mm_add_ps(dNext, dStep4);
        tv = _mm_add_ps(tNext, tStep4);
    }
    return x;
}

struct EightsFirst {
    template <bool kEnds>
    static int groups(const Blender& colour, const LineCoverage& coverage, int width, std::uint32_t* row, int x,
                      int last, __m128& dv, __m128& tv, __m128 dStep4, __m128 tStep4)
    {
        return lineEights<kEnds>(colour, coverage, width, row, x, last, dv, tv, dStep4, tStep4);
    }
};

}  // namespace

void lineRowsAvx2(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                  int fromRow, int toRow)
{
    lineRowsWith<EightsFirst>(rows, pixels, line, colour, fromRow, toRow);
}

}  // namespace platform::cairo

#endif
