// The rows of antialiased discs and rings: each pixel gets the area of its square between the two
// circles of each layer.
#include <cmath>

#include "platform/cairo/ShapeRows.h"
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace platform::cairo {

namespace {

// Below this outer radius (or with a hole smaller than kSmallHole) a circle bends too much across
// one pixel for its edge to be taken as straight there.
constexpr double kSmallRadius = 8;
constexpr double kSmallHole = 4;

// The largest reach of a pixel's square past its centre across any edge: half its diagonal.
constexpr double kPixelReach = 0.70711;

// ---- Large circles: the edge is straight across each pixel, with the normal of that pixel ----

// A pixel's coverage by one layer at distance `distance` from the centre. The terms of the edge's
// area function are scaled by the distance (see EdgeArea): with a and b the larger and smaller of
// |rx| and |ry|, m = (a + b) / 2, k = (a - b) / 2, 1/a and 1/(2ab), and s scaled by the distance.
float layerCoverage(float rx, float ry, const CircleLayer& layer)
{
    const float a = std::max(std::max(std::fabs(rx), std::fabs(ry)), 1e-4f);
    const float b = std::max(std::min(std::fabs(rx), std::fabs(ry)), 1e-4f);
    const float distance = std::sqrt(rx * rx + ry * ry);
    const float halfInverseAB = 0.5f / (a * b);
    const EdgeArea edge{(a + b) / 2, (a - b) / 2, 2 * b * halfInverseAB, halfInverseAB};
    const float inside = edge((static_cast<float>(layer.outer) - distance) * distance);
    if (!(layer.inner > 0)) return inside;
    return inside + edge((distance - static_cast<float>(layer.inner)) * distance) - 1.0f;
}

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

#if defined(VANTOREL_HAS_AVX2_PATHS)
[[gnu::target("avx2")]] inline __m256 area8(__m256 s, __m256 m, __m256 k, __m256 inverseA, __m256 halfInverseAB)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 u = _mm256_min_ps(_mm256_max_ps(s, _mm256_xor_ps(m, sign)), m);
    const __m256 e = _mm256_max_ps(_mm256_sub_ps(_mm256_andnot_ps(sign, u), k), _mm256_setzero_ps());
    const __m256 corner = _mm256_xor_ps(_mm256_mul_ps(_mm256_mul_ps(e, e), halfInverseAB), _mm256_and_ps(u, sign));
    return _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(0.5f), _mm256_mul_ps(u, inverseA)), corner);
}

// 32-bit lanes c0..c7 to pairs in the unpacked pixels' order: c0 c0 c1 c1 c2 c2 c3 c3 | c4 c4 .. c7 c7.
[[gnu::target("avx2")]] inline __m256i spread(__m256i c)
{
    const __m256i c16 = _mm256_packs_epi32(c, c);  // c0 c1 c2 c3 c0 c1 c2 c3 | c4 .. c7 c4 .. c7
    return _mm256_unpacklo_epi16(c16, c16);
}

// Blender::blend4 for eight pixels, given and returned as a vector.
[[gnu::target("avx2")]] inline __m256i blend8(__m256i destination, __m256 coverage, const Blender& colour)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(coverage, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solid = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour.pixel())), zero);
    const __m256i dLow = _mm256_unpacklo_epi8(destination, zero);  // pixels 0, 1 | 4, 5
    const __m256i dHigh = _mm256_unpackhi_epi8(destination, zero); // pixels 2, 3 | 6, 7
    if (colour.opaque()) {
        const __m256i pairs = spread(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(128.0f)), _mm256_set1_ps(0.5f))));
        const __m256i half = _mm256_set1_epi16(64);
        const __m256i stepLow = _mm256_mullo_epi16(_mm256_sub_epi16(solid, dLow), _mm256_unpacklo_epi32(pairs, pairs));
        const __m256i stepHigh = _mm256_mullo_epi16(_mm256_sub_epi16(solid, dHigh), _mm256_unpackhi_epi32(pairs, pairs));
        const __m256i low = _mm256_add_epi16(dLow, _mm256_srai_epi16(_mm256_add_epi16(stepLow, half), 7));
        const __m256i high = _mm256_add_epi16(dHigh, _mm256_srai_epi16(_mm256_add_epi16(stepHigh, half), 7));
        return _mm256_packus_epi16(low, high);
    }
    const __m256i pairs = spread(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f))));
    const __m256i sourceLow = _mm256_srli_epi16(_mm256_mullo_epi16(solid, _mm256_unpacklo_epi32(pairs, pairs)), 8);
    const __m256i sourceHigh = _mm256_srli_epi16(_mm256_mullo_epi16(solid, _mm256_unpackhi_epi32(pairs, pairs)), 8);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i keepLow = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sourceLow, 0xFF), 0xFF));
    const __m256i keepHigh = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sourceHigh, 0xFF), 0xFF));
    const __m256i low = _mm256_add_epi16(sourceLow, _mm256_srli_epi16(_mm256_mullo_epi16(dLow, keepLow), 8));
    const __m256i high = _mm256_add_epi16(sourceHigh, _mm256_srli_epi16(_mm256_mullo_epi16(dHigh, keepHigh), 8));
    return _mm256_packus_epi16(low, high);
}

[[gnu::target("avx2")]] inline __m256 layerCoverage8(__m256 distance, __m256 m, __m256 k, __m256 inverseA,
                                                     __m256 halfInverseAB, const CircleLayer& layer)
{
    const __m256 inside = area8(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(static_cast<float>(layer.outer)), distance), distance),
                                m, k, inverseA, halfInverseAB);
    if (!(layer.inner > 0)) return inside;
    const __m256 outside = area8(_mm256_mul_ps(_mm256_sub_ps(distance, _mm256_set1_ps(static_cast<float>(layer.inner))), distance),
                                 m, k, inverseA, halfInverseAB);
    return _mm256_sub_ps(_mm256_add_ps(inside, outside), _mm256_set1_ps(1.0f));
}

// Every layer blended into eight pixels whose offsets from the centre are rx (and ry for all).
[[gnu::target("avx2")]] inline __m256i layersOver(__m256i pixels, __m256 rx, __m256 absRy, __m256 ry2,
                                                   const CircleShape& circle)
{
    const __m256 tiny = _mm256_set1_ps(1e-4f);
    const __m256 halfV = _mm256_set1_ps(0.5f);
    const __m256 absRx = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), rx);
    const __m256 a = _mm256_max_ps(_mm256_max_ps(absRx, absRy), tiny);
    const __m256 b = _mm256_max_ps(_mm256_min_ps(absRx, absRy), tiny);
    const __m256 distance = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(rx, rx), ry2));
    const __m256 halfInverseAB = _mm256_div_ps(halfV, _mm256_mul_ps(a, b));
    const __m256 inverseA = _mm256_mul_ps(_mm256_add_ps(b, b), halfInverseAB);
    const __m256 m = _mm256_mul_ps(_mm256_add_ps(a, b), halfV);
    const __m256 k = _mm256_mul_ps(_mm256_sub_ps(a, b), halfV);
    for (int i = 0; i < circle.count; ++i)
        pixels = blend8(pixels, layerCoverage8(distance, m, k, inverseA, halfInverseAB, circle.layers[i]),
                        circle.layers[i].colour);
    return pixels;
}

// edgeRun's groups of eight; returns the first column it did not reach.
[[gnu::target("avx2")]] int edgeEights(std::uint32_t* row, int first, int last, int width, float rx0, float ry,
                                       const CircleShape& circle)
{
    int x = first;
    __m256 rx = _mm256_add_ps(_mm256_set1_ps(rx0), _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0));
    const __m256 absRy = _mm256_set1_ps(std::fabs(ry));
    const __m256 ry2 = _mm256_set1_ps(ry * ry);
    for (; x <= last && x + 7 < width; x += 8, rx = _mm256_add_ps(rx, _mm256_set1_ps(8.0f))) {
        auto* at = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(at, layersOver(_mm256_loadu_si256(at), rx, absRy, ry2, circle));
    }
    return x;
}

// The four pixels from `left` and the four from `right` (apart, both inside the row) as one group:
// a row's two short edge runs, away from the poles.
[[gnu::target("avx2")]] void edgePair(std::uint32_t* row, int left, int right, double cx, float ry,
                                      const CircleShape& circle)
{
    const auto l = static_cast<float>(left + 0.5 - cx);
    const auto r = static_cast<float>(right + 0.5 - cx);
    const __m256 rx = _mm256_add_ps(_mm256_set_ps(r, r, r, r, l, l, l, l), _mm256_set_ps(3, 2, 1, 0, 3, 2, 1, 0));
    auto* leftAt = reinterpret_cast<__m128i*>(row + left);
    auto* rightAt = reinterpret_cast<__m128i*>(row + right);
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(leftAt)), _mm_loadu_si128(rightAt), 1);
    const __m256i out = layersOver(pixels, rx, _mm256_set1_ps(std::fabs(ry)), _mm256_set1_ps(ry * ry), circle);
    _mm_storeu_si128(leftAt, _mm256_castsi256_si128(out));
    _mm_storeu_si128(rightAt, _mm256_extracti128_si256(out, 1));
}
#endif

// Blends columns [first, last] of a row (at ry from the centre) with every layer at its true
// coverage, and says how far it went: groups of pixels may go past `last`, over pixels whose true
// coverage the caller knows (none past the outer circle or inside the hole, all inside the solid
// middle), which they get.
int edgeRun(const PixelBuffer& pixels, std::uint32_t* row, const CircleShape& circle, int first, int last, double ry)
{
    int x = first;
    const auto rx0 = static_cast<float>(first + 0.5 - circle.cx);
    const auto fry = static_cast<float>(ry);
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (hasAvx2() && last - first >= 4) x = edgeEights(row, first, last, pixels.width, rx0, fry, circle);
#endif
#if defined(__SSE2__)
    {
        __m128 rx = _mm_add_ps(_mm_set1_ps(rx0 + static_cast<float>(x - first)), _mm_set_ps(3, 2, 1, 0));
        const __m128 absRy = _mm_set1_ps(std::fabs(fry));
        const __m128 ry2 = _mm_set1_ps(fry * fry);
        for (; x <= last && x + 3 < pixels.width; x += 4, rx = _mm_add_ps(rx, _mm_set1_ps(4.0f))) {
            __m128 distance, m, k, inverseA, halfInverseAB;
            for (int i = 0; i < circle.count; ++i)
                circle.layers[i].colour.blend4(
                    row + x, layerCoverage4(rx, absRy, ry2, circle.layers[i], distance, i == 0, m, k, inverseA, halfInverseAB));
        }
    }
#endif
    for (; x <= last; ++x) {
        const float rx = rx0 + static_cast<float>(x - first);
        for (int i = 0; i < circle.count; ++i) circle.layers[i].colour.blend(row[x], layerCoverage(rx, fry, circle.layers[i]));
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

void largeCircleRows(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow)
{
    double outer = 0;
    for (int i = 0; i < circle.count; ++i) outer = std::max(outer, circle.layers[i].outer);
    const double reach = outer + kPixelReach;
    // Pixels nearer the centre than `middle` are wholly inside the first layer's hole (a ring) or
    // wholly covered by it (a disc), and no later layer reaches them.
    const CircleLayer& base = circle.layers[0];
    const bool disc = !(base.inner > 0);
    double middle = (disc ? base.outer : base.inner) - kPixelReach;
    for (int i = 1; i < circle.count; ++i)
        middle = std::min(middle, (circle.layers[i].inner > 0 ? circle.layers[i].inner : 0) - kPixelReach);
#if defined(VANTOREL_HAS_AVX2_PATHS)
    const bool avx2 = hasAvx2();
#endif
    for (int y = fromRow; y <= toRow; ++y) {
        const double ry = y + 0.5 - circle.cy;
        if (std::fabs(ry) >= reach) continue;
        int first = 0, last = 0;
        if (!columnsWithin(circle.cx, std::sqrt(reach * reach - ry * ry), pixels.width, first, last)) continue;
        std::uint32_t* row = pixels.row(y);
        if (!(middle > std::fabs(ry))) {
            edgeRun(pixels, row, circle, first, last, ry);
            continue;
        }
        const double half = std::sqrt(middle * middle - ry * ry);
        const int middleFirst = std::max(first, ceilInt(circle.cx - half - 0.5));
        const int middleLast = std::min(last, floorInt(circle.cx + half - 0.5));
#if defined(VANTOREL_HAS_AVX2_PATHS)
        // Both edge runs of four pixels or fewer, four apart or more: one group for the two.
        if (avx2 && middleFirst - first <= 4 && last - middleLast <= 4 && first + 4 <= middleLast + 1 &&
            middleLast + 4 < pixels.width) {
            edgePair(row, first, middleLast + 1, circle.cx, static_cast<float>(ry), circle);
            if (disc && first + 4 <= middleLast) base.colour.fill(row + std::max(middleFirst, first + 4), row + middleLast + 1);
            continue;
        }
#endif
        const int reached = edgeRun(pixels, row, circle, first, middleFirst - 1, ry);
        const int middleFrom = std::max(middleFirst, reached);
        if (disc && middleFrom <= middleLast) base.colour.fill(row + middleFrom, row + middleLast + 1);
        edgeRun(pixels, row, circle, std::max(middleLast + 1, reached), last, ry);
    }
}

// ---- Small circles: exact areas ----

// discAreaBefore along one horizontal grid line y for the column boundaries x0 + j, j = 0..count - 1.
void areasAlong(double radius, double x0, double y, int count, double* out)
{
    for (int j = 0; j < count; ++j) out[j] = discAreaBefore(radius, x0 + j, y);
}

void smallLayerRows(const PixelBuffer& pixels, double cx, double cy, const CircleLayer& layer, int fromRow, int toRow)
{
    const int rowFrom = std::max(fromRow, floorInt(std::max(cy - layer.outer, -2.0)));
    const int rowTo = std::min(toRow, ceilInt(std::min(cy + layer.outer, pixels.height + 2.0)) - 1);
    const int columnFrom = std::max(0, floorInt(std::max(cx - layer.outer, -2.0)));
    const int columnTo = std::min(pixels.width - 1, ceilInt(std::min(cx + layer.outer, pixels.width + 2.0)) - 1);
    if (rowFrom > rowTo || columnFrom > columnTo) return;
    constexpr int kChunk = 32;  // columns at a time
    double above[kChunk + 1], below[kChunk + 1], holeAbove[kChunk + 1], holeBelow[kChunk + 1];
    const bool ring = layer.inner > 0;
    for (int chunk = columnFrom; chunk <= columnTo; chunk += kChunk) {
        const int columns = std::min(kChunk, columnTo - chunk + 1);
        const double x0 = chunk - cx;
        areasAlong(layer.outer, x0, rowFrom - cy, columns + 1, above);
        if (ring) areasAlong(layer.inner, x0, rowFrom - cy, columns + 1, holeAbove);
        for (int y = rowFrom; y <= rowTo; ++y) {
            const double bottom = y + 1 - cy;
            areasAlong(layer.outer, x0, bottom, columns + 1, below);
            if (ring) areasAlong(layer.inner, x0, bottom, columns + 1, holeBelow);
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

void drawCircleRows(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow)
{
    if (circle.small) {
        // Layer by layer over the rows: each pixel still gets them in order.
        for (int i = 0; i < circle.count; ++i) smallLayerRows(pixels, circle.cx, circle.cy, circle.layers[i], fromRow, toRow);
    } else {
        largeCircleRows(pixels, circle, fromRow, toRow);
    }
}

}  // namespace platform::cairo
