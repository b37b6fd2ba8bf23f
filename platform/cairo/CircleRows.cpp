// The rows of antialiased discs and rings: each pixel gets the area of its square between the two
// circles.
#include <cmath>

#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

namespace {

// Below this outer radius (or with a hole smaller than kSmallHole) a circle bends too much across
// one pixel for its edge to be taken as straight there.
constexpr double kSmallRadius = 8;
constexpr double kSmallHole = 4;

// The largest reach of a pixel's square past its centre across any edge: half its diagonal.
constexpr double kPixelReach = 0.70711;

// ---- Large circles: the edge is straight across each pixel, with the normal of that pixel ----

// The area inside the circle of radius r for pixels at distance `distance` from the centre, with
// the terms of the edge's area function scaled by the distance (see EdgeArea).
#if defined(__SSE2__)
struct PixelEdges {
    __m128 distance, m, k, inverseA, halfInverseAB;

    PixelEdges(__m128 rx, __m128 absRy, __m128 ry2)
    {
        const __m128 absRx = _mm_andnot_ps(_mm_set1_ps(-0.0f), rx);
        const __m128 tiny = _mm_set1_ps(1e-4f);
        const __m128 a = _mm_max_ps(_mm_max_ps(absRx, absRy), tiny);
        const __m128 b = _mm_max_ps(_mm_min_ps(absRx, absRy), tiny);
        distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(rx, rx), ry2));
        halfInverseAB = _mm_div_ps(_mm_set1_ps(0.5f), _mm_mul_ps(a, b));
        inverseA = _mm_mul_ps(_mm_add_ps(b, b), halfInverseAB);
        m = _mm_mul_ps(_mm_add_ps(a, b), _mm_set1_ps(0.5f));
        k = _mm_mul_ps(_mm_sub_ps(a, b), _mm_set1_ps(0.5f));
    }
    // Inside the circle of this radius (outside it when `outside`).
    __m128 inside(__m128 radius) const
    {
        return EdgeArea::area4(_mm_mul_ps(_mm_sub_ps(radius, distance), distance), m, k, inverseA, halfInverseAB);
    }
    __m128 outside(__m128 radius) const
    {
        return EdgeArea::area4(_mm_mul_ps(_mm_sub_ps(distance, radius), distance), m, k, inverseA, halfInverseAB);
    }
};
#endif

float pixelInside(float rx, float ry, float radius, bool outside)
{
    const float a = std::max(std::max(std::fabs(rx), std::fabs(ry)), 1e-4f);
    const float b = std::max(std::min(std::fabs(rx), std::fabs(ry)), 1e-4f);
    const float distance = std::sqrt(rx * rx + ry * ry);
    const float halfInverseAB = 0.5f / (a * b);
    const EdgeArea edge{(a + b) / 2, (a - b) / 2, 2 * b * halfInverseAB, halfInverseAB};
    return edge((outside ? distance - radius : radius - distance) * distance);
}

// Blends columns [first, last] of a row (at ry from the centre) with their true coverage, and says
// how far it went: groups of four may go past `last`, over pixels whose true coverage the caller
// knows (none past the outer circle or inside the hole, all inside the solid middle).
int edgeRun(const Blender& colour, const PixelBuffer& pixels, std::uint32_t* row, const CircleShape& circle, int first,
            int last, double ry)
{
    int x = first;
    const auto rx0 = static_cast<float>(first + 0.5 - circle.cx);
    const auto fry = static_cast<float>(ry);
    const auto outer = static_cast<float>(circle.outer);
    const auto inner = static_cast<float>(circle.inner);
    const bool ring = circle.inner > 0;
#if defined(__SSE2__)
    {
        __m128 rx = _mm_add_ps(_mm_set1_ps(rx0), _mm_set_ps(3, 2, 1, 0));
        const __m128 absRy = _mm_set1_ps(std::fabs(fry));
        const __m128 ry2 = _mm_set1_ps(fry * fry);
        const __m128 outerV = _mm_set1_ps(outer);
        const __m128 innerV = _mm_set1_ps(inner);
        const __m128 one = _mm_set1_ps(1.0f);
        for (; x <= last && x + 3 < pixels.width; x += 4, rx = _mm_add_ps(rx, _mm_set1_ps(4.0f))) {
            const PixelEdges edges(rx, absRy, ry2);
            __m128 c = edges.inside(outerV);
            if (ring) c = _mm_sub_ps(_mm_add_ps(c, edges.outside(innerV)), one);
            colour.blend4(row + x, c);
        }
    }
#endif
    for (; x <= last; ++x) {
        const float rx = rx0 + static_cast<float>(x - first);
        float c = pixelInside(rx, fry, outer, false);
        if (ring) c += pixelInside(rx, fry, inner, true) - 1.0f;
        colour.blend(row[x], c);
    }
    return x;
}

// The columns [first, last] whose centres lie strictly within `half` of cx.
bool columnsWithin(double cx, double half, int width, int& first, int& last)
{
    first = std::max(0, floorInt(std::max(cx - half - 0.5, -2.0)) + 1);
    last = std::min(width - 1, ceilInt(std::min(cx + half - 0.5, width + 2.0)) - 1);
    return first <= last;
}

void largeCircleRows(const PixelBuffer& pixels, const CircleShape& circle, const Blender& colour, int fromRow,
                     int toRow)
{
    const double reach = circle.outer + kPixelReach;
    const bool ring = circle.inner > 0;
    const double hole = circle.inner - kPixelReach;  // pixels nearer the centre are wholly in the hole
    const double solid = circle.outer - kPixelReach;  // pixels nearer are wholly inside (a disc's)
    for (int y = fromRow; y <= toRow; ++y) {
        const double ry = y + 0.5 - circle.cy;
        if (std::fabs(ry) >= reach) continue;
        int first = 0, last = 0;
        if (!columnsWithin(circle.cx, std::sqrt(reach * reach - ry * ry), pixels.width, first, last)) continue;
        std::uint32_t* row = pixels.row(y);
        if (ring) {
            if (!(hole > std::fabs(ry))) {
                edgeRun(colour, pixels, row, circle, first, last, ry);
                continue;
            }
            const double holeHalf = std::sqrt(hole * hole - ry * ry);
            // Left arc up to the last column left of the hole, right arc from the first right of it.
            const int leftEnd = ceilInt(circle.cx - holeHalf - 0.5) - 1;
            const int rightStart = floorInt(circle.cx + holeHalf - 0.5) + 1;
            const int reached = edgeRun(colour, pixels, row, circle, first, std::min(last, leftEnd), ry);
            edgeRun(colour, pixels, row, circle, std::max({first, rightStart, reached}), last, ry);
            continue;
        }
        if (!(solid > std::fabs(ry))) {
            edgeRun(colour, pixels, row, circle, first, last, ry);
            continue;
        }
        const double solidHalf = std::sqrt(solid * solid - ry * ry);
        const int solidFirst = std::max(first, ceilInt(circle.cx - solidHalf - 0.5));
        const int solidLast = std::min(last, floorInt(circle.cx + solidHalf - 0.5));
        const int reached = edgeRun(colour, pixels, row, circle, first, solidFirst - 1, ry);
        const int fillFrom = std::max(solidFirst, reached);
        if (fillFrom <= solidLast) colour.fill(row + fillFrom, row + solidLast + 1);
        edgeRun(colour, pixels, row, circle, std::max(solidLast + 1, reached), last, ry);
    }
}

// ---- Small circles: exact areas ----

// discAreaBefore along one horizontal grid line y for the column boundaries x0 + j, j = 0..count - 1.
void areasAlong(double radius, double x0, double y, int count, double* out)
{
    for (int j = 0; j < count; ++j) out[j] = discAreaBefore(radius, x0 + j, y);
}

void smallCircleRows(const PixelBuffer& pixels, const CircleShape& circle, const Blender& colour, int fromRow,
                     int toRow)
{
    const int rowFrom = std::max(fromRow, floorInt(std::max(circle.cy - circle.outer, -2.0)));
    const int rowTo = std::min(toRow, ceilInt(std::min(circle.cy + circle.outer, pixels.height + 2.0)) - 1);
    const int columnFrom = std::max(0, floorInt(std::max(circle.cx - circle.outer, -2.0)));
    const int columnTo = std::min(pixels.width - 1, ceilInt(std::min(circle.cx + circle.outer, pixels.width + 2.0)) - 1);
    if (rowFrom > rowTo || columnFrom > columnTo) return;
    constexpr int kChunk = 32;  // columns at a time
    double above[kChunk + 1], below[kChunk + 1], holeAbove[kChunk + 1], holeBelow[kChunk + 1];
    const bool ring = circle.inner > 0;
    for (int chunk = columnFrom; chunk <= columnTo; chunk += kChunk) {
        const int columns = std::min(kChunk, columnTo - chunk + 1);
        const double x0 = chunk - circle.cx;
        areasAlong(circle.outer, x0, rowFrom - circle.cy, columns + 1, above);
        if (ring) areasAlong(circle.inner, x0, rowFrom - circle.cy, columns + 1, holeAbove);
        for (int y = rowFrom; y <= rowTo; ++y) {
            const double bottom = y + 1 - circle.cy;
            areasAlong(circle.outer, x0, bottom, columns + 1, below);
            if (ring) areasAlong(circle.inner, x0, bottom, columns + 1, holeBelow);
            std::uint32_t* row = pixels.row(y);
            for (int j = 0; j < columns; ++j) {
                double area = below[j + 1] - below[j] - above[j + 1] + above[j];
                if (ring) area -= holeBelow[j + 1] - holeBelow[j] - holeAbove[j + 1] + holeAbove[j];
                if (area > 1e-6) colour.blend(row[chunk + j], static_cast<float>(area));
            }
            std::copy(below, below + columns + 1, above);
            if (ring) std::copy(holeBelow, holeBelow + columns + 1, holeAbove);
        }
    }
}

}  // namespace

CircleShape CircleShape::make(double cx, double cy, double outer, double inner)
{
    const bool small = outer < kSmallRadius || (inner > 0 && inner < kSmallHole);
    return {cx, cy, outer, std::max(inner, 0.0), small};
}

void drawCircleRows(const PixelBuffer& pixels, const CircleShape& circle, const Blender& colour, int fromRow,
                    int toRow)
{
    if (circle.small) {
        smallCircleRows(pixels, circle, colour, fromRow, toRow);
    } else {
        largeCircleRows(pixels, circle, colour, fromRow, toRow);
    }
}

}  // namespace platform::cairo
