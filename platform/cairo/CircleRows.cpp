// The rows of antialiased discs and rings: each pixel gets the area of its square between the two
// circles of each layer.
#include <cmath>

#include "platform/cairo/CircleRows.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo {

namespace {

// Below this outer radius (or with a hole smaller than kSmallHole) a circle bends too much across
// one pixel for its edge to be taken as straight there.
constexpr double kSmallRadius = 8;
constexpr double kSmallHole = 4;

// ---- Large circles: the edge is straight across each pixel, with the normal of that pixel ----

#if defined(__SSE2__)
__m128 layerCoverage4(__m128 rx, __m128 absRy, __m128 ry2, const CircleLayer& layer, __m128& distanceOut, bool fresh,
                      __m128& m, __m128& k, __m128& inverseA, __m128& halfInverseAB)
{
    if (fresh) {
        const __m128 absRx = _mm_andnot_ps(_mm_set1_ps(-0.0f), rx);
        const __m128 tiny = _mm_set1_ps(1e-4f);
        const __m128 a = _mm_max_ps(_mm_max_ps(absRx, absRy), tiny);
        const __m128 b = _mm_max_ps(_mm_min_ps(absRx, absRy), tiny);
        distanceOut = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(rx, rx), ry2));
        halfInverseAB = _mm_div_ps(_mm_set1_ps(0.5f), _mm_mul_ps(a, b));
        inverseA = _mm_mul_ps(_mm_add_ps(b, b), halfInverseAB);
        m = _mm_mul_ps(_mm_add_ps(a, b), _mm_set1_ps(0.5f));
        k = _mm_mul_ps(_mm_sub_ps(a, b), _mm_set1_ps(0.5f));
    }
    const __m128 distance = distanceOut;
    const __m128 inside = EdgeArea::area4(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(static_cast<float>(layer.outer)), distance), distance),
                                          m, k, inverseA, halfInverseAB);
    if (!(layer.inner > 0)) return inside;
    const __m128 outside = EdgeArea::area4(
        _mm_mul_ps(_mm_sub_ps(distance, _mm_set1_ps(static_cast<float>(layer.inner))), distance), m, k, inverseA,
        halfInverseAB);
    return _mm_sub_ps(_mm_add_ps(inside, outside), _mm_set1_ps(1.0f));
}
#endif

// Blends columns [first, last] of a row (at ry from the centre) with every layer at its true
// coverage, and says how far it went: groups of pixels may go past `last`, over pixels whose true
// coverage the caller knows (none past the outer circle or inside the hole, all inside the solid
// middle), which they get.
int edgeRun(const PixelBuffer& pixels, std::uint32_t* row, const CircleShape& circle, int first, int last, double ry)
{
    int x = first;
    const auto fry = static_cast<float>(ry);
#if defined(__SSE2__)
    const __m128 absRy = _mm_set1_ps(std::fabs(fry));
    const __m128 ry2 = _mm_set1_ps(fry * fry);
    for (; x <= last && x + 3 < pixels.width; x += 4) {
        const __m128 rx = _mm_add_ps(_mm_set1_ps(static_cast<float>(x + 0.5 - circle.cx)), _mm_set_ps(3, 2, 1, 0));
        __m128 distance, m, k, inverseA, halfInverseAB;
        for (int i = 0; i < circle.count; ++i)
            circle.layers[i].colour.blend4(
                row + x, layerCoverage4(rx, absRy, ry2, circle.layers[i], distance, i == 0, m, k, inverseA, halfInverseAB));
    }
#endif
    const int groupStart = x;
    const auto rx0 = static_cast<float>(groupStart + 0.5 - circle.cx);
    for (; x <= last; ++x) {
        const float rx = rx0 + static_cast<float>(x - groupStart);
        for (int i = 0; i < circle.count; ++i) circle.layers[i].colour.blend(row[x], layerCoverage(rx, fry, circle.layers[i]));
    }
    return x;
}

}  // namespace

void largeCircleRowsBaseline(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow)
{
    const CircleExtent extent = CircleExtent::of(circle);
    const CircleLayer& base = circle.layers[0];
    for (int y = fromRow; y <= toRow; ++y) {
        CircleRow span{};
        if (!span.find(circle, extent, pixels.width, y)) continue;
        std::uint32_t* row = pixels.row(y);
        if (!span.middle) {
            edgeRun(pixels, row, circle, span.first, span.last, span.ry);
            continue;
        }
        const int reached = edgeRun(pixels, row, circle, span.first, span.middleFirst - 1, span.ry);
        const int middleFrom = std::max(span.middleFirst, reached);
        if (extent.disc && middleFrom <= span.middleLast)
            base.colour.fill(baselineRows(), row + middleFrom, row + span.middleLast + 1);
        edgeRun(pixels, row, circle, std::max(span.middleLast + 1, reached), span.last, span.ry);
    }
}

namespace {

// ---- Small circles: exact areas ----

void smallLayerRows(const PixelBuffer& pixels, double cx, double cy, const CircleLayer& layer, int fromRow, int toRow)
{
    const int rowFrom = std::max(fromRow, floorInt(std::max(cy - layer.outer, -2.0)));
    const int rowTo = std::min(toRow, ceilInt(std::min(cy + layer.outer, pixels.height + 2.0)) - 1);
    const int columnFrom = std::max(0, floorInt(std::max(cx - layer.outer, -2.0)));
    const int columnTo = std::min(pixels.width - 1, ceilInt(std::min(cx + layer.outer, pixels.width + 2.0)) - 1);
    if (rowFrom > rowTo || columnFrom > columnTo) return;
    constexpr int kChunk = 32;  // columns at a time
    static_assert(kChunk + 1 <= DiscAreas::kMaxSides);
    double above[kChunk + 1], below[kChunk + 1], holeAbove[kChunk + 1], holeBelow[kChunk + 1];
    const bool ring = layer.inner > 0;
    for (int chunk = columnFrom; chunk <= columnTo; chunk += kChunk) {
        const int columns = std::min(kChunk, columnTo - chunk + 1);
        const double x0 = chunk - cx;
        const DiscAreas disc(layer.outer, x0, columns + 1);
        const DiscAreas hole(layer.inner, x0, ring ? columns + 1 : 0);
        disc.along(rowFrom - cy, above);
        if (ring) hole.along(rowFrom - cy, holeAbove);
        for (int y = rowFrom; y <= rowTo; ++y) {
            const double bottom = y + 1 - cy;
            disc.along(bottom, below);
            if (ring) hole.along(bottom, holeBelow);
            std::uint32_t* row = pixels.row(y);
            for (int j = 0; j < columns; ++j) {
                double area = below[j + 1] - below[j] - above[j + 1] + above[j];
                if (ring) area -= holeBelow[j + 1] - holeBelow[j] - holeAbove[j + 1] + holeAbove[j];
                if (area > 1e-6) layer.colour.blend(row[chunk + j], static_cast<float>(area));
            }
            std::copy(below, below + columns + 1, above);
            if (ring) std::copy(holeBelow, holeBelow + columns + 1, holeAbove);
        }
    }
}

}  // namespace

CircleShape CircleShape::make(double cx, double cy, double outer, double inner, const Blender& colour)
{
    CircleShape circle{cx, cy, {{outer, std::max(inner, 0.0), colour}, {0, 0, colour}}, 1, false};
    circle.small = outer < kSmallRadius || (inner > 0 && inner < kSmallHole);
    return circle;
}

bool CircleShape::takes(double x, double y, double outer, double inner) const
{
    const bool smallToo = outer < kSmallRadius || (inner > 0 && inner < kSmallHole);
    return count == 1 && x == cx && y == cy && smallToo == small;
}

void CircleShape::addLayer(double outer, double inner, const Blender& colour)
{
    layers[1] = {outer, std::max(inner, 0.0), colour};
    count = 2;
}

void drawCircleRows(const RowKernels& rows, const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow)
{
    if (circle.small) {
        // Layer by layer over the rows: each pixel still gets them in order.
        for (int i = 0; i < circle.count; ++i) smallLayerRows(pixels, circle.cx, circle.cy, circle.layers[i], fromRow, toRow);
    } else {
        rows.largeCircleRows(pixels, circle, fromRow, toRow);
    }
}

}  // namespace platform::cairo
