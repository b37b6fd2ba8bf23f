// A line's row run, the part every vector form shares: columns [first, last] blended at their
// coverage, in groups as wide as a form takes, then four at a time (SSE2), then one by one.
#pragma once

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/ShapeRows.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo {

// d and t are the first column's distances across and along, stepping by stepD and stepT per
// column. Columns past `last` that a group reaches (three at most with groups of four) get their
// true coverage, which is none, so nothing is drawn twice. `wider(x, dv, tv, dStep4, tStep4)`
// blends what wider groups it can from column x, the four columns' distances in dv and tv moving
// by four columns' steps, and says where it stopped (x where it takes none).
template <bool kEnds, typename Wider>
[[gnu::always_inline]] inline void lineRun(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                                           std::uint32_t* row, int first, int last, float d, float t, float stepD,
                                           float stepT, Wider wider)
{
    int x = first;
#if defined(__SSE2__)
    const __m128 ramp = _mm_set_ps(3, 2, 1, 0);
    __m128 dv = _mm_add_ps(_mm_set1_ps(d), _mm_mul_ps(ramp, _mm_set1_ps(stepD)));
    __m128 tv = _mm_add_ps(_mm_set1_ps(t), _mm_mul_ps(ramp, _mm_set1_ps(stepT)));
    const __m128 dStep4 = _mm_set1_ps(4 * stepD);
    const __m128 tStep4 = _mm_set1_ps(4 * stepT);
    x = wider(x, dv, tv, dStep4, tStep4);
    for (; x <= last && x + 3 < pixels.width; x += 4) {
        __m128 c = coverage.across(dv);
        if constexpr (kEnds) c = _mm_mul_ps(c, coverage.along(tv));
        colour.blend4(row + x, c);
        dv = _mm_add_ps(dv, dStep4);
        tv = _mm_add_ps(tv, tStep4);
    }
    const auto done = static_cast<float>(x - first);
    d += done * stepD;
    t += done * stepT;
#else
    (void)wider;
#endif
    for (; x <= last; ++x, d += stepD, t += stepT) {
        float c = coverage.across(d);
        if constexpr (kEnds) c *= coverage.along(t);
        colour.blend(row[x], c);
    }
}

}  // namespace platform::cairo
