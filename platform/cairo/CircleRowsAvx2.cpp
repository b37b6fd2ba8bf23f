// The rows of large circles with AVX2: eight pixels' coverage by every layer at a time, with each
// layer's terms made once per circle, and the solid middle filled with 32-byte stores. The same
// arithmetic as the SSE2 form, pixel for pixel.
#include <cstring>

#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)

#include "platform/cairo/Avx2.h"
#include "platform/cairo/CircleRows.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

namespace {

// A layer as the group arithmetic takes it.
struct WideLayer {
    __m256 outer;
    __m256 inner;
    __m256i colour;  // the colour's channels as 16-bit lanes, for two pixels in each 128-bit half
    __m256i solid;   // the colour's pixel in every lane
    bool ring;
    bool opaque;
};

[[gnu::target("avx2")]] WideLayer wideLayer(const CircleLayer& layer)
{
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(layer.colour.pixel()));
    return {_mm256_set1_ps(static_cast<float>(layer.outer)), _mm256_set1_ps(static_cast<float>(layer.inner)),
            _mm256_unpacklo_epi8(solid, _mm256_setzero_si256()), solid, layer.inner > 0, layer.colour.opaque()};
}

// A circle's layers, made once for all its rows in a band.
template <int kLayers>
struct WideCircle {
    WideLayer layers[kLayers];
    double cx;
};

// What the code of a circle's rows knows of its layers: how many, and for the common kinds which
// are opaque and which are rings (bit i for layer i; -1: each layer says).
template <int kCount, int kOpaque = -1, int kRing = -1>
struct Layers {
    static constexpr int count = kCount;
    static bool opaque(const WideLayer& layer, int i) { return kOpaque < 0 ? layer.opaque : ((kOpaque >> i) & 1) != 0; }
    static bool ring(const WideLayer& layer, int i) { return kRing < 0 ? layer.ring : ((kRing >> i) & 1) != 0; }
};
using Blast = Layers<2, 3, 2>;  // an opaque disc and an opaque rim over it

// Every layer blended into eight pixels whose offsets from the centre are rx (and ry for all).
// Between the layers the pixels stay unpacked: each blend keeps every channel within 0..255.
template <typename L>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i layersOver(__m256i pixels, __m256 rx, __m256 absRy, __m256 ry2,
                                                                       const WideCircle<L::count>& circle)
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
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_unpacklo_epi8(pixels, zero);
    __m256i high = _mm256_unpackhi_epi8(pixels, zero);
    for (int i = 0; i < L::count; ++i) {
        const WideLayer& layer = circle.layers[i];
        const __m256 inside =
            avx2::area8(_mm256_mul_ps(_mm256_sub_ps(layer.outer, distance), distance), m, k, inverseA, halfInverseAB);
        __m256 coverage = inside;
        if (L::ring(layer, i)) {
            const __m256 outside =
                avx2::area8(_mm256_mul_ps(_mm256_sub_ps(distance, layer.inner), distance), m, k, inverseA, halfInverseAB);
            coverage = _mm256_sub_ps(_mm256_add_ps(inside, outside), _mm256_set1_ps(1.0f));
        }
        // Every layer's coverage lies within a rounding error of 0..1: no clamping.
        avx2::blendUnpacked(low, high, coverage, layer.colour, L::opaque(layer, i));
    }
    return _mm256_packus_epi16(low, high);
}

// Column x's offset from the centre in each lane of a group that starts there.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 offsets(int x, double cx)
{
    return _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x + 0.5 - cx)), _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0));
}

// Blends columns [from, to] of a row with every layer at its true coverage and says how far it
// went: a group of eight may go past `to`, over pixels whose true coverage the caller knows, which
// they get. Fewer than eight pixels before the buffer's end are worked on as a group in a copy.
template <typename L>
[[gnu::target("avx2"), gnu::always_inline]] inline int edges(std::uint32_t* row, int from, int to, int width, __m256 absRy,
                                                              __m256 ry2, const WideCircle<L::count>& circle)
{
    int x = from;
    for (; x <= to && x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(at, layersOver<L>(_mm256_loadu_si256(at), offsets(x, circle.cx), absRy, ry2, circle));
    }
    if (x <= to) {
        const int count = std::min(to + 1, width) - x;
        alignas(32) std::uint32_t copy[8] = {};
        std::memcpy(copy, row + x, static_cast<std::size_t>(count) * 4);
        auto* at = reinterpret_cast<__m256i*>(copy);
        _mm256_store_si256(at, layersOver<L>(_mm256_load_si256(at), offsets(x, circle.cx), absRy, ry2, circle));
        std::memcpy(row + x, copy, static_cast<std::size_t>(count) * 4);
        x += count;
    }
    return x;
}

// The one group for a row's two edges of four pixels or fewer: lanes 0-3 from `left`, 4-7 from
// `right`.
template <typename L>
[[gnu::target("avx2"), gnu::always_inline]] inline void edgePair(std::uint32_t* row, int left, int right, __m256 absRy,
                                                                  __m256 ry2, const WideCircle<L::count>& circle)
{
    auto* leftAt = reinterpret_cast<__m128i*>(row + left);
    auto* rightAt = reinterpret_cast<__m128i*>(row + right);
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(leftAt)), _mm_loadu_si128(rightAt), 1);
    const __m256 rx = _mm256_add_ps(_mm256_set_m128(_mm_set1_ps(static_cast<float>(right + 0.5 - circle.cx)),
                                                    _mm_set1_ps(static_cast<float>(left + 0.5 - circle.cx))),
                                    _mm256_set_ps(3, 2, 1, 0, 3, 2, 1, 0));
    const __m256i out = layersOver<L>(both, rx, absRy, ry2, circle);
    _mm_storeu_si128(leftAt, _mm256_castsi256_si128(out));
    _mm_storeu_si128(rightAt, _mm256_extracti128_si256(out, 1));
}

// The parts of up to kRows rows of a circle, four rows at a time: what CircleRow::find gives
// row by row, with the same arithmetic.
struct RowParts {
    static constexpr int kRows = 32;
    alignas(16) int first[kRows];
    alignas(16) int last[kRows];  // first > last: the circle reaches no pixel of the row
    alignas(16) int middleFirst[kRows];
    alignas(16) int middleLast[kRows];
    alignas(16) float ry[kRows];
    unsigned middle;  // bit i: row i has a middle

    [[gnu::target("avx2")]] void find(const CircleShape& circle, const CircleExtent& extent, int width, int fromRow,
                                      int rows)
    {
        const __m256d left = _mm256_set1_pd(circle.cx - 0.5);
        const __m256d reach2 = _mm256_set1_pd(extent.reach * extent.reach);
        const __m256d middle2 = _mm256_set1_pd(extent.middle * extent.middle);
        const __m256d low = _mm256_set1_pd(-2.0);
        const __m256d high = _mm256_set1_pd(width + 2.0);
        const __m256d zero = _mm256_setzero_pd();
        const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        middle = 0;
        for (int i = 0; i < rows; i += 4) {
            const __m256d y = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(fromRow + i), _mm_set_epi32(3, 2, 1, 0)));
            const __m256d r = _mm256_sub_pd(_mm256_add_pd(y, _mm256_set1_pd(0.5)), _mm256_set1_pd(circle.cy));
            const __m256d distance = _mm256_and_pd(r, magnitude);
            const __m256d r2 = _mm256_mul_pd(r, r);
            const __m256d half = _mm256_sqrt_pd(_mm256_max_pd(_mm256_sub_pd(reach2, r2), zero));
            __m128i from = _mm_add_epi32(
                _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_max_pd(_mm256_sub_pd(left, half), low))), _mm_set1_epi32(1));
            __m128i to = _mm_sub_epi32(
                _mm256_cvttpd_epi32(_mm256_ceil_pd(_mm256_min_pd(_mm256_add_pd(left, half), high))), _mm_set1_epi32(1));
            from = _mm_max_epi32(from, _mm_setzero_si128());
            to = _mm_min_epi32(to, _mm_set1_epi32(width - 1));
            // Rows at the reach or beyond get nothing (each lane's mask cut to 32 bits).
            const __m256i beyond = _mm256_castpd_si256(_mm256_cmp_pd(distance, _mm256_set1_pd(extent.reach), _CMP_GE_OQ));
            const __m128i nothing =
                _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(beyond, _mm256_set_epi32(7, 7, 7, 7, 6, 4, 2, 0)));
            to = _mm_blendv_epi8(to, _mm_set1_epi32(-1), nothing);
            const __m256d inside = _mm256_sqrt_pd(_mm256_max_pd(_mm256_sub_pd(middle2, r2), zero));
            const __m128i middleFrom = _mm_max_epi32(
                from, _mm256_cvttpd_epi32(_mm256_ceil_pd(_mm256_max_pd(_mm256_sub_pd(left, inside), low))));
            const __m128i middleTo = _mm_min_epi32(
                to, _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_min_pd(_mm256_add_pd(left, inside), high))));
            _mm_store_si128(reinterpret_cast<__m128i*>(first + i), from);
            _mm_store_si128(reinterpret_cast<__m128i*>(last + i), to);
            _mm_store_si128(reinterpret_cast<__m128i*>(middleFirst + i), middleFrom);
            _mm_store_si128(reinterpret_cast<__m128i*>(middleLast + i), middleTo);
            _mm_store_ps(ry + i, _mm256_cvtpd_ps(r));
            const int within = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_set1_pd(extent.middle), distance, _CMP_GT_OQ));
            middle |= static_cast<unsigned>(within) << i;
        }
    }
};

template <typename L>
[[gnu::target("avx2")]] void circleRows(const PixelBuffer& pixels, const CircleShape& shape, int fromRow, int toRow)
{
    WideCircle<L::count> circle{};
    for (int i = 0; i < L::count; ++i) circle.layers[i] = wideLayer(shape.layers[i]);
    circle.cx = shape.cx;
    const CircleExtent extent = CircleExtent::of(shape);
    const Blender& base = shape.layers[0].colour;
    // The middle of an opaque disc is set, that of a translucent one blended; a ring's is left.
    const int middleWork = !extent.disc ? 0 : base.opaque() ? 1 : 2;
    const int width = pixels.width;
    RowParts parts;
    for (int top = fromRow; top <= toRow; top += RowParts::kRows) {
        const int rows = std::min(RowParts::kRows, toRow - top + 1);
        parts.find(shape, extent, width, top, rows);
        for (int i = 0; i < rows; ++i) {
            const int first = parts.first[i], last = parts.last[i];
            if (first > last) continue;
            std::uint32_t* row = pixels.row(top + i);
            const float ry = parts.ry[i];
            const __m256 absRy = _mm256_set1_ps(std::fabs(ry));
            const __m256 ry2 = _mm256_set1_ps(ry * ry);
            if (!((parts.middle >> i) & 1)) {
                edges<L>(row, first, last, width, absRy, ry2, circle);
                continue;
            }
            const int middleFirst = parts.middleFirst[i], middleLast = parts.middleLast[i];
            int middleFrom = 0;
            if (middleFirst - first <= 4 && last - middleLast <= 4 && first + 4 <= middleLast + 1 &&
                middleLast + 4 < width) {
                edgePair<L>(row, first, middleLast + 1, absRy, ry2, circle);
                middleFrom = std::max(middleFirst, first + 4);
            } else {
                const int reached = edges<L>(row, first, middleFirst - 1, width, absRy, ry2, circle);
                middleFrom = std::max(middleFirst, reached);
                edges<L>(row, std::max(middleLast + 1, reached), last, width, absRy, ry2, circle);
            }
            // The middle after its edges: they may have reached into it, and each pixel is drawn once.
            if (middleWork == 1 && middleFrom <= middleLast) {
                avx2::fillRun(row + middleFrom, row + middleLast + 1, circle.layers[0].solid);
            } else if (middleWork == 2 && middleFrom <= middleLast) {
                base.blendRun(row + middleFrom, row + middleLast + 1);
            }
        }
    }
}

}  // namespace

void largeCircleRowsAvx2(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow)
{
    const CircleLayer* layers = circle.layers;
    if (circle.count == 2 && layers[0].colour.opaque() && !(layers[0].inner > 0) && layers[1].colour.opaque() &&
        layers[1].inner > 0) {
        circleRows<Blast>(pixels, circle, fromRow, toRow);
    } else if (circle.count == 2) {
        circleRows<Layers<2>>(pixels, circle, fromRow, toRow);
    } else {
        circleRows<Layers<1>>(pixels, circle, fromRow, toRow);
    }
}

}  // namespace platform::cairo

#endif
