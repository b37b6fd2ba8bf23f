// A line's rows, the part every vector form shares: which columns each row reaches, and those
// blended at their coverage in groups as wide as the form takes, then four at a time (SSE2), then
// one by one. Each form's table entry is this with its own wider groups.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/LinePattern.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo {

// Blends columns [first, last] of a row; d and t are the first column's distances across and
// along, stepping by stepD and stepT per column. Columns past `last` that a group reaches (three at
// most with groups of four, seven with eight) get their true coverage, which is none, so nothing is
// drawn twice. Wider::groups<kEnds>(colour, coverage, width, row, x, last, dv, tv, dStep4, tStep4)
// blends what wider groups it can from column x, the four columns' distances in dv and tv moving
// by four columns' steps, and says where it stopped (x where it takes none).
template <bool kEnds, typename Wider>
inline void lineRun(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels, std::uint32_t* row,
                    int first, int last, float d, float t, float stepD, float stepT)
{
    int x = first;
#if defined(__SSE2__)
    const __m128 ramp = _mm_set_ps(3, 2, 1, 0);
    __m128 dv = _mm_add_ps(_mm_set1_ps(d), _mm_mul_ps(ramp, _mm_set1_ps(stepD)));
    __m128 tv = _mm_add_ps(_mm_set1_ps(t), _mm_mul_ps(ramp, _mm_set1_ps(stepT)));
    const __m128 dStep4 = _mm_set1_ps(4 * stepD);
    const __m128 tStep4 = _mm_set1_ps(4 * stepT);
    x = Wider::template groups<kEnds>(colour, coverage, pixels.width, row, x, last, dv, tv, dStep4, tStep4);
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
#endif
    for (; x <= last; ++x, d += stepD, t += stepT) {
        float c = coverage.across(d);
        if constexpr (kEnds) c *= coverage.along(t);
        colour.blend(row[x], c);
    }
}

// The x range [first, last] of pixel columns whose centres satisfy lo < a + b * (x + 0.5) < hi,
// narrowed into [first, last]; false when it is empty. inverseB is 1 / b, or 0 when b is too
// small to matter (then a alone decides).
[[gnu::always_inline]] inline bool narrowColumns(double a, double inverseB, double lo, double hi, int& first, int& last)
{
    if (inverseB == 0) return a > lo && a < hi;
    double from = (lo - a) * inverseB;
    double to = (hi - a) * inverseB;
    if (from > to) std::swap(from, to);
    // Column x has its centre at x + 0.5; far-off ends are cut to the buffer first.
    from = std::max(from, first - 1.0);
    to = std::min(to, last + 2.0);
    const int f = floorInt(from - 0.5) + 1;
    const int t = ceilInt(to - 0.5) - 1;
    if (f > last || t < first) return false;
    first = std::max(first, f);
    last = std::min(last, t);
    return first <= last;
}

// Rows [fromRow, toRow] of the line: those of its body from its pattern where it has one, the
// others run by run.
template <typename Wider>
void lineRowsWith(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                  int fromRow, int toRow)
{
    const LineCoverage coverage(line);
    const auto stepD = static_cast<float>(-line.uy);
    const auto stepT = static_cast<float>(line.ux);
    // The body rows that a pattern draws whole, without a check per row.
    LineShape fitted;
    const LineShape* fit = &line;
    if (line.fittedWidth != pixels.width) {
        fitted = line;
        fitted.fitPattern(pixels.width);
        fit = &fitted;
    }
    int patternFrom = std::max(fromRow, fit->patternFrom);
    int patternTo = std::min(toRow, fit->patternTo);
    if (patternFrom > patternTo) {
        patternFrom = toRow + 1;
        patternTo = toRow;
    }
    for (int y = fromRow; y <= toRow; ++y) {
        if (y == patternFrom) {
            line.pattern->blendRows(rows, pixels, line, patternFrom, patternTo);
            y = patternTo;
            continue;
        }
        std::uint32_t* row = pixels.row(y);
        const double ry = y + 0.5 - line.y0;
        if (y >= line.bodyFrom && y <= line.bodyTo) {
            // Only columns whose centres lie strictly within halfSpan of the middle line's crossing.
            const double centre = line.x0 + ry * line.slope;
            const double left = centre - line.halfSpan - 0.5;
            if (line.pattern != nullptr && left >= 0 && left + line.pattern->pixels() < pixels.width) {
                const int start = floorInt(left) + 1;
                line.pattern->blendRow(rows, row + start, start - left);
                continue;
            }
            const int first = std::max(0, floorInt(std::max(left, -2.0)) + 1);
            const int last =
                std::min(pixels.width - 1, ceilInt(std::min(centre + line.halfSpan - 0.5, pixels.width + 2.0)) - 1);
            if (first > last) continue;
            const auto d = static_cast<float>(-(first + 0.5 - centre) * line.uy);
            lineRun<false, Wider>(colour, coverage, pixels, row, first, last, d, 0, stepD, 0);
            continue;
        }
        // Across: d = -(x - x0) uy + ry ux; along: t = (x - x0) ux + ry uy, both linear in x.
        const double dA = line.x0 * line.uy + ry * line.ux;
        const double tA = -line.x0 * line.ux + ry * line.uy;
        int first = 0, last = pixels.width - 1;
        if (!narrowColumns(dA, line.inverseAcross, -line.reach, line.reach, first, last)) continue;
        if (!narrowColumns(tA, line.inverseAlong, -line.edge.m, line.length + line.edge.m, first, last)) continue;
        const auto d = static_cast<float>(dA - (first + 0.5) * line.uy);
        const auto t = static_cast<float>(tA + (first + 0.5) * line.ux);
        lineRun<true, Wider>(colour, coverage, pixels, row, first, last, d, t, stepD, stepT);
    }
}

}  // namespace platform::cairo
