// The rows of an antialiased line with butt ends: each pixel gets the area of its square inside
// the line's long rectangle.
#include <cmath>
#include <limits>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/LinePattern.h"
#include "platform/cairo/LineRowsWith.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

namespace {

// Lines flatter than this have rows too long for the row-by-row spans of the body to pay.
constexpr double kSteepEnough = 0.05;

inline double inverse(double b) { return std::fabs(b) < 1e-12 ? 0.0 : 1.0 / b; }

// The baseline takes no groups wider than four.
struct NoWiderGroups {
    template <bool kEnds>
    static int groups(const Blender&, const LineCoverage&, int, std::uint32_t*, int x, int, auto&&...)
    {
        return x;
    }
};

}  // namespace

void lineRowsBaseline(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                      int fromRow, int toRow)
{
    lineRowsWith<NoWiderGroups>(rows, pixels, line, colour, fromRow, toRow);
}

LineShape LineShape::sides(double ux, double uy, double half)
{
    LineShape line{};
    line.length = std::numeric_limits<double>::infinity();
    line.ux = ux;
    line.uy = uy;
    line.half = half;
    line.edge = EdgeArea::forNormal(ux, uy);  // the sides' normal is the direction turned
    line.reach = half + line.edge.m;
    line.inverseAcross = inverse(-uy);
    line.inverseAlong = inverse(ux);
    line.bodyFrom = 1;
    line.bodyTo = 0;
    // Only the rows of a line steep enough are drawn as spans (see make), but a pattern's kind may
    // lie a rounding below the steepness its line has.
    if (uy != 0) {
        line.slope = ux / uy;
        line.halfSpan = line.reach / std::fabs(uy);
    }
    return line;
}

LineShape LineShape::make(double x0, double y0, double x1, double y1, double width)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    LineShape line = sides(dx / length, dy / length, width / 2);
    line.x0 = x0;
    line.y0 = y0;
    line.length = length;
    if (std::fabs(line.uy) < kSteepEnough) return line;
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
    rows.lineRows(rows, pixels, line, colour, fromRow, toRow);
}

}  // namespace platform::cairo
