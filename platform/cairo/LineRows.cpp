// The rows of an antialiased line with butt ends: each pixel gets the area of its square inside
// the line's long rectangle.
#include <cmath>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/LinePattern.h"
#include "platform/cairo/LineRun.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

namespace {

// Lines flatter than this have rows too long for the row-by-row spans of the body to pay.
constexpr double kSteepEnough = 0.05;

inline double inverse(double b) { return std::fabs(b) < 1e-12 ? 0.0 : 1.0 / b; }

// The x range [first, last] of pixel columns whose centres satisfy lo < a + b * (x + 0.5) < hi,
// narrowed into [first, last]; false when it is empty. inverseB is 1 / b, or 0 when b is too
// small to matter (then a alone decides).
[[gnu::always_inline]] inline bool narrow(double a, double inverseB, double lo, double hi, int& first, int& last)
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

// Takes no groups wider than four.
constexpr auto kNoWiderGroups = [](int x, auto&&...) { return x; };

}  // namespace

void lineSidesBaseline(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                       std::uint32_t* row, int first, int last, float d, float t, float stepD, float stepT)
{
    lineRun<false>(colour, coverage, pixels, row, first, last, d, t, stepD, stepT, kNoWiderGroups);
}

void lineEndsBaseline(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                      std::uint32_t* row, int first, int last, float d, float t, float stepD, float stepT)
{
    lineRun<true>(colour, coverage, pixels, row, first, last, d, t, stepD, stepT, kNoWiderGroups);
}

LineShape LineShape::make(double x0, double y0, double x1, double y1, double width)
{
    LineShape line{};
    line.x0 = x0;
    line.y0 = y0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    line.length = std::hypot(dx, dy);
    line.ux = dx / line.length;
    line.uy = dy / line.length;
    line.half = width / 2;
    line.edge = EdgeArea::forNormal(line.ux, line.uy);  // the sides' normal is the direction turned
    line.reach = line.half + line.edge.m;
    line.inverseAcross = inverse(-line.uy);
    line.inverseAlong = inverse(line.ux);
    line.bodyFrom = 1;
    line.bodyTo = 0;
    if (std::fabs(line.uy) < kSteepEnough) return line;
    line.slope = line.ux / line.uy;
    line.halfSpan = line.reach / std::fabs(line.uy);
    // A row's covered pixels lie within halfSpan of where the middle line crosses the row's centre,
    // so their distances along the line lie within halfSpan * |ux| of that crossing's. Rows where
    // all of them are farther than the ends' reach from both ends need no end at all.
    const double slack = line.halfSpan * std::fabs(line.ux) + 1e-3;
    const double nearEnd = line.edge.m + slack;
    const double farEnd = line.length - line.edge.m - slack;
    if (!(nearEnd < farEnd)) return line;
    // The crossing on row y lies (y + 0.5 - y0) / uy along the line.
    const double a = std::clamp(nearEnd * line.uy + y0 - 0.5, -1e6, 1e6);
    const double b = std::clamp(farEnd * line.uy + y0 - 0.5, -1e6, 1e6);
    // A row kept out at each side against rounding: the rows with ends are drawn exactly anyway.
    line.bodyFrom = ceilInt(std::min(a, b)) + 1;
    line.bodyTo = floorInt(std::max(a, b)) - 1;
    return line;
}

void LineShape::fitPattern(int width)
{
    fittedWidth = width;
    patternFrom = bodyFrom;
    patternTo = bodyTo;
    if (pattern == nullptr || !pattern->rowsInside(*this, width, patternFrom, patternTo)) {
        patternFrom = 1;
        patternTo = 0;
    }
}

void drawLineRows(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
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
            rows.lineSides(colour, coverage, pixels, row, first, last, d, 0, stepD, 0);
            continue;
        }
        // Across: d = -(x - x0) uy + ry ux; along: t = (x - x0) ux + ry uy, both linear in x.
        const double dA = line.x0 * line.uy + ry * line.ux;
        const double tA = -line.x0 * line.ux + ry * line.uy;
        int first = 0, last = pixels.width - 1;
        if (!narrow(dA, line.inverseAcross, -line.reach, line.reach, first, last)) continue;
        if (!narrow(tA, line.inverseAlong, -line.edge.m, line.length + line.edge.m, first, last)) continue;
        const auto d = static_cast<float>(dA - (first + 0.5) * line.uy);
        const auto t = static_cast<float>(tA + (first + 0.5) * line.ux);
        rows.lineEnds(colour, coverage, pixels, row, first, last, d, t, stepD, stepT);
    }
}

}  // namespace platform::cairo
