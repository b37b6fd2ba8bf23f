// Span-by-span drawing of antialiased lines, discs and rings with one colour, source-over.
#include "platform/cairo/SolidRaster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::cairo {

namespace {

// x / 255 rounded, for x up to 255 x 255.
inline std::uint32_t div255(std::uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Each 8-bit channel of a pixel times f / 256, two channels per multiply.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t f)
{
    const std::uint32_t rb = ((p & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f & 0xFF00FF00u;
    return rb | ag;
}

// Sets every pixel of [from, to) to value. Written out because the compiler keeps std::fill on
// 32-bit pixels a store per pixel here, and the frame's clear is the largest run of all.
inline void fillPixels(std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; from + 16 <= to; from += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 4), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 8), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + 12), four);
    }
    for (; from + 4 <= to; from += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(from), four);
#endif
    for (; from < to; ++from) *from = value;
}

// One colour ready to blend: its premultiplied pixel.
class Blender {
public:
    explicit Blender(SolidColour c)
    {
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const auto channel = [a](float v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * a * 255.0f + 0.5f);
        };
        alpha_ = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
        solid_ = (alpha_ << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
#if defined(__SSE2__)
        solidWide_ = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(solid_)), _mm_setzero_si128());
#endif
    }

    bool invisible() const { return alpha_ == 0; }
    std::uint32_t pixel() const { return solid_; }

#if defined(__SSE2__)
    // blend() for four pixels side by side, coverages as 0..256 in 32-bit lanes; the same
    // arithmetic, two pixels per 16-bit register.
    void blend4(std::uint32_t* pixels, __m128i coverage) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i solid = solidWide_;
        const __m128i c16 = _mm_packs_epi32(coverage, coverage);  // c0 c1 c2 c3 c0 c1 c2 c3
        const __m128i pairs = _mm_unpacklo_epi16(c16, c16);      // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i cLow = _mm_unpacklo_epi32(pairs, pairs);   // pixels 0 and 1
        const __m128i cHigh = _mm_unpackhi_epi32(pairs, pairs);  // pixels 2 and 3
        const __m128i sourceLow = _mm_srli_epi16(_mm_mullo_epi16(solid, cLow), 8);
        const __m128i sourceHigh = _mm_srli_epi16(_mm_mullo_epi16(solid, cHigh), 8);
        const __m128i full = _mm_set1_epi16(256);
        const auto inverseAlpha = [&](__m128i source) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                      _MM_SHUFFLE(3, 3, 3, 3));
            return _mm_sub_epi16(full, alpha);
        };
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128i dLow = _mm_unpacklo_epi8(destination, zero);
        const __m128i dHigh = _mm_unpackhi_epi8(destination, zero);
        const __m128i outLow =
            _mm_add_epi16(sourceLow, _mm_srli_epi16(_mm_mullo_epi16(dLow, inverseAlpha(sourceLow)), 8));
        const __m128i outHigh =
            _mm_add_epi16(sourceHigh, _mm_srli_epi16(_mm_mullo_epi16(dHigh, inverseAlpha(sourceHigh)), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(outLow, outHigh));
    }
#endif

    // Source-over of the colour at coverage 0..1, without branches: edge pixels come in no order
    // a branch predictor could learn. Coverage 0 leaves the pixel as it was, 1 gives the colour.
    void blend(std::uint32_t& pixel, float coverage) const
    {
        const auto c = static_cast<std::uint32_t>(coverage * 256.0f + 0.5f);  // 0..256
        const std::uint32_t source = scalePixel(solid_, c);
        pixel = source + scalePixel(pixel, 256 - (source >> 24));
    }
    // A run of fully covered pixels.
    void fill(std::uint32_t* from, std::uint32_t* to) const
    {
        if (alpha_ == 255) {
            fillPixels(from, to, solid_);
        } else {
            for (std::uint32_t* p = from; p < to; ++p) blend(*p, 1.0f);
        }
    }

private:
    std::uint32_t alpha_;
    std::uint32_t solid_;
#if defined(__SSE2__)
    __m128i solidWide_;  // the pixel's channels as 16-bit lanes, twice: made once, not per four pixels
#endif
};

constexpr int kAhead = 8;  // rows
constexpr int kPrefetch = 1;

// Asks for the cache lines of columns [first, last] of the row kAhead below `row`: a shape's
// pixels there are at about the same place, and fetching them early lets the memory work on
// several rows at once instead of one after the other.
inline void prefetchBelow(const PixelBuffer& pixels, const std::uint32_t* row, int y, int first, int last)
{
    if (kPrefetch == 0 || y + kAhead >= pixels.height) return;
    first = std::clamp(first, 0, pixels.width - 1);
    last = std::clamp(last, first, pixels.width - 1);
    const std::uint32_t* below = row + static_cast<std::ptrdiff_t>(kAhead) * pixels.stridePixels;
    for (int x = first; x <= last; x += 16) __builtin_prefetch(below + x, 1);
    __builtin_prefetch(below + last, 1);
}

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// Whole-number floor and ceiling of values well inside the int range, without library calls.
inline int floorInt(double v)
{
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
}
inline int ceilInt(double v)
{
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

// The x range [first, last] of pixel columns whose centres satisfy lo < a + b * (x + 0.5) < hi,
// narrowed into [first, last]; false when it is empty. inverseB is 1 / b, or 0 when b is 0.
[[gnu::always_inline]] inline bool narrow(double a, double b, double inverseB, double lo, double hi, int& first,
                                         int& last)
{
    if (inverseB == 0) return b == 0 && a > lo && a < hi;
    double from = (lo - a) * inverseB;
    double to = (hi - a) * inverseB;
    if (from > to) std::swap(from, to);
    // Column x has its centre at x + 0.5; far-off ends are cut to the buffer first.
    from = std::max(from, first - 1.0);
    to = std::min(to, last + 2.0);
    const int f = floorInt(from - 0.5);
    const int t = ceilInt(to - 0.5);
    if (f > last || t < first) return false;
    first = std::max(first, f);
    last = std::min(last, t);
    return first <= last;
}

inline double inverse(double b) { return std::fabs(b) < 1e-12 ? 0.0 : 1.0 / b; }

void lineRows(const PixelBuffer& pixels, const SolidShape& shape, int fromRow, int toRow)
{
    const double x0 = shape.p[0], y0 = shape.p[1], x1 = shape.p[2], y1 = shape.p[3], width = shape.p[4];
    const Blender blender(shape.colour);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    if (blender.invisible() || !(length > 1e-9) || !(width > 0) || !std::isfinite(length)) return;
    const double ux = dx / length;
    const double uy = dy / length;
    const double half = width / 2;
    const double reach = half + 0.5;
    const double thin = std::min(1.0, width);  // a line thinner than a pixel never covers one fully
    const double inverseAcross = inverse(-uy);
    const double inverseAlong = inverse(ux);
    const double shiftAhead = std::fabs(uy) > 1e-6 ? kAhead * ux / uy : 0;  // columns the line moves in kAhead rows

    const bool steep = std::fabs(uy) >= 0.05;  // flatter lines have spans too long to be worth it
    const double slope = steep ? ux / uy : 0;
    const double halfSpan = steep ? reach / std::fabs(uy) : 0;
    const double alongSlack = (halfSpan + 1) * std::fabs(ux) + 1;
    const auto stepAcross = static_cast<float>(-uy);
    const auto reachAcross = static_cast<float>(reach);
    const auto thinAcross = static_cast<float>(thin);
#if defined(__SSE2__)
    const __m128 rampAcross = _mm_mul_ps(_mm_set_ps(3, 2, 1, 0), _mm_set1_ps(stepAcross));
    const __m128 step4 = _mm_set1_ps(4 * stepAcross);
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 reachV = _mm_set1_ps(reachAcross);
    const __m128 thinV = _mm_set1_ps(thinAcross);
    const __m128 zeroF = _mm_setzero_ps();
    const __m128 scaleV = _mm_set1_ps(256.0f);
    const __m128 halfF = _mm_set1_ps(0.5f);
#endif
    const int lastGroup = pixels.width - 4;  // the last column a group of four may start at
    const auto acrossOnly = [&](std::uint32_t* row, int x, int last, float d) {
#if defined(__SSE2__)
        __m128 dv = _mm_add_ps(_mm_set1_ps(d), rampAcross);
        const int first = x;
        for (const int groupsEnd = std::min(last, lastGroup); x <= groupsEnd; x += 4, dv = _mm_add_ps(dv, step4)) {
            const __m128 across =
                _mm_min_ps(thinV, _mm_max_ps(_mm_sub_ps(reachV, _mm_andnot_ps(signMask, dv)), zeroF));
            blender.blend4(row + x, _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(across, scaleV), halfF)));
        }
        if (x > last) return;  // the usual case: the groups reached past the span
        d += static_cast<float>(x - first) * stepAcross;
#endif
        for (; x <= last; ++x, d += stepAcross)
            blender.blend(row[x], std::min(thinAcross, clamp01(reachAcross - std::fabs(d))));
    };
    const int shift = static_cast<int>(std::clamp(shiftAhead, -1e6, 1e6));

    // Any row: the columns near the line, with the distances across and along it.
    const auto generalRow = [&](int y) {
        const double ry = y + 0.5 - y0;
        // Across: d = -(x - x0) uy + ry ux; along: t = (x - x0) ux + ry uy, both linear in x.
        const double dA = x0 * uy + ry * ux;
        const double tA = -x0 * ux + ry * uy;
        int first = 0, last = pixels.width - 1;
        if (!narrow(dA, -uy, inverseAcross, -reach, reach, first, last)) return;
        if (!narrow(tA, ux, inverseAlong, -0.5, length + 0.5, first, last)) return;
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        prefetchBelow(pixels, row, y, first + shift, last + shift);
        // d and t step by -uy and ux from column to column.
        float d = static_cast<float>(dA - (first + 0.5) * uy);
        float t = static_cast<float>(tA + (first + 0.5) * ux);
        const auto stepD = static_cast<float>(-uy);
        const auto stepT = static_cast<float>(ux);
        const auto reachF = static_cast<float>(reach);
        const auto lengthF = static_cast<float>(length);
        const auto thinF = static_cast<float>(thin);
        int x = first;
#if defined(__SSE2__)
        // Four columns at a time while they stay inside the row; columns past `last` get their
        // true coverage too, which is none.
        {
            const __m128i steps = _mm_set_epi32(3, 2, 1, 0);
            const __m128 ramp = _mm_cvtepi32_ps(steps);
            const __m128 dStep4 = _mm_set1_ps(4 * stepD);
            const __m128 tStep4 = _mm_set1_ps(4 * stepT);
            __m128 dv = _mm_add_ps(_mm_set1_ps(d), _mm_mul_ps(ramp, _mm_set1_ps(stepD)));
            __m128 tv = _mm_add_ps(_mm_set1_ps(t), _mm_mul_ps(ramp, _mm_set1_ps(stepT)));
            const __m128 zeroF = _mm_setzero_ps();
            const __m128 oneF = _mm_set1_ps(1.0f);
            const __m128 halfF = _mm_set1_ps(0.5f);
            const __m128 signMask = _mm_set1_ps(-0.0f);
            const __m128 reachV = _mm_set1_ps(reachF);
            const __m128 thinV = _mm_set1_ps(thinF);
            const __m128 endV = _mm_set1_ps(lengthF + 0.5f);
            const __m128 scaleV = _mm_set1_ps(256.0f);
            const auto clamp4 = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zeroF), oneF); };
            for (; x <= last && x + 3 < pixels.width; x += 4) {
                const __m128 across = _mm_min_ps(thinV, clamp4(_mm_sub_ps(reachV, _mm_andnot_ps(signMask, dv))));
                const __m128 along = _mm_min_ps(clamp4(_mm_add_ps(tv, halfF)), clamp4(_mm_sub_ps(endV, tv)));
                const __m128 coverage = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(across, along), scaleV), halfF);
                blender.blend4(row + x, _mm_cvttps_epi32(coverage));
                dv = _mm_add_ps(dv, dStep4);
                tv = _mm_add_ps(tv, tStep4);
            }
            d += static_cast<float>(x - first) * stepD;
            t += static_cast<float>(x - first) * stepT;
        }
#endif
        for (; x <= last; ++x, d += stepD, t += stepT) {
            const float across = std::min(thinF, clamp01(reachF - std::fabs(d)));
            const float along = std::min(clamp01(t + 0.5f), clamp01(lengthF - t + 0.5f));
            blender.blend(row[x], across * along);
        }
    };

    // The rows whose centre lines meet the line more than alongSlack + 0.5 from both ends, worked
    // out once instead of a division per row; a row is left out on each side against rounding.
    int innerFrom = toRow + 1, innerTo = toRow;
    if (steep) {
        const double a = (0.5 + alongSlack) * uy + y0 - 0.5;
        const double b = (length - 0.5 - alongSlack) * uy + y0 - 0.5;
        const double low = std::max(std::min(a, b), fromRow - 2.0);
        const double high = std::min(std::max(a, b), toRow + 2.0);
        if (std::min(a, b) < std::max(a, b) - 2) {
            innerFrom = std::max(fromRow, floorInt(low) + 2);
            innerTo = std::min(toRow, ceilInt(high) - 2);
        }
        if (innerFrom > innerTo) {
            innerFrom = toRow + 1;
            innerTo = toRow;
        }
    }
    int y = fromRow;
    for (; y < innerFrom && y <= toRow; ++y) generalRow(y);
    // Rows of a line that is not nearly level, away from its ends: the span is the line's x on the
    // row's centre line plus or minus reach / |uy|, and no column there is near an end, so only the
    // distance across the line decides the coverage.
    for (; y <= innerTo; ++y) {
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        const double ry = y + 0.5 - y0;
        const double centre = x0 + ry * slope;
        // Only columns whose centres lie strictly within halfSpan of the line's x have any coverage:
        // at 720p that is mostly four of them, one group.
        const int first = std::max(0, floorInt(std::max(centre - halfSpan, -2.0) - 0.5) + 1);
        const int last = std::min(pixels.width - 1, ceilInt(std::min(centre + halfSpan, pixels.width + 2.0) - 0.5) - 1);
        if (first > last) continue;
        if (kPrefetch != 0 && y + kAhead <= toRow) {
            const std::uint32_t* below = row + static_cast<std::ptrdiff_t>(kAhead) * pixels.stridePixels;
            __builtin_prefetch(below + std::clamp(first + shift, 0, pixels.width - 1), 1);
            __builtin_prefetch(below + std::clamp(last + shift, 0, pixels.width - 1), 1);
        }
        acrossOnly(row, first, last, static_cast<float>(x0 * uy + ry * ux - (first + 0.5) * uy));
    }
    for (; y <= toRow; ++y) generalRow(y);
}

// Blends columns [first, last] of a row at the coverage of a ring between radii inner and outer
// (each already widened by half a pixel) about (cx, the row's centre + ry): each column's centre
// distance d gives min(cap, clamp(min(d - inner, outer - d))). A disc has no inner radius.
void radialRun(const Blender& blender, const PixelBuffer& pixels, std::uint32_t* row, int first, int last,
               double cx, double ry, float inner, float outer, float cap)
{
    int x = first;
    auto rx = static_cast<float>(first + 0.5 - cx);
    const auto ry2 = static_cast<float>(ry * ry);
#if defined(__SSE2__)
    {
        __m128 rxv = _mm_add_ps(_mm_set1_ps(rx), _mm_set_ps(3, 2, 1, 0));
        const __m128 four = _mm_set1_ps(4);
        const __m128 ry2v = _mm_set1_ps(ry2);
        const __m128 innerV = _mm_set1_ps(inner);
        const __m128 outerV = _mm_set1_ps(outer);
        const __m128 capV = _mm_set1_ps(cap);
        const __m128 zeroF = _mm_setzero_ps();
        const __m128 scaleV = _mm_set1_ps(256.0f);
        const __m128 halfF = _mm_set1_ps(0.5f);
        for (; x <= last && x + 3 < pixels.width; x += 4, rxv = _mm_add_ps(rxv, four)) {
            const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(rxv, rxv), ry2v));
            const __m128 edge = _mm_min_ps(_mm_sub_ps(dist, innerV), _mm_sub_ps(outerV, dist));
            const __m128 coverage = _mm_min_ps(capV, _mm_max_ps(edge, zeroF));
            blender.blend4(row + x, _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, scaleV), halfF)));
        }
        rx += static_cast<float>(x - first);
    }
#endif
    for (; x <= last; ++x, rx += 1) {
        const float dist = std::sqrt(rx * rx + ry2);
        blender.blend(row[x], std::min(cap, clamp01(std::min(dist - inner, outer - dist))));
    }
}

void discRows(const PixelBuffer& pixels, const SolidShape& shape, int fromRow, int toRow)
{
    const double cx = shape.p[0], cy = shape.p[1], radius = shape.p[2];
    const Blender blender(shape.colour);
    if (blender.invisible() || !(radius > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    const double outer = radius + 0.5;
    const double inner = radius - 0.5;
    for (int y = fromRow; y <= toRow; ++y) {
        const double ry = y + 0.5 - cy;
        if (std::fabs(ry) >= outer) continue;
        const double spanOuter = std::sqrt(outer * outer - ry * ry);
        int first = 0, last = pixels.width - 1;
        if (!narrow(-cx, 1, 1, -spanOuter, spanOuter, first, last)) continue;
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        prefetchBelow(pixels, row, y, first, last);
        // Columns whose centres lie within radius - 0.5 are fully covered.
        int solidFirst = last + 1, solidLast = last;
        if (inner > 0 && std::fabs(ry) < inner) {
            const double spanInner = std::sqrt(inner * inner - ry * ry);
            solidFirst = std::max(first, ceilInt(std::max(cx - spanInner - 0.5, -2.0)));
            solidLast = std::min(last, floorInt(std::min(cx + spanInner - 0.5, pixels.width + 1.0)));
        }
        constexpr float kNoInner = -1e30f;
        const auto outerF = static_cast<float>(outer);
        if (solidFirst <= solidLast) {
            radialRun(blender, pixels, row, first, solidFirst - 1, cx, ry, kNoInner, outerF, 1.0f);
            blender.fill(row + solidFirst, row + solidLast + 1);
            radialRun(blender, pixels, row, solidLast + 1, last, cx, ry, kNoInner, outerF, 1.0f);
        } else {
            radialRun(blender, pixels, row, first, last, cx, ry, kNoInner, outerF, 1.0f);
        }
    }
}

void ringRows(const PixelBuffer& pixels, const SolidShape& shape, int fromRow, int toRow)
{
    const double cx = shape.p[0], cy = shape.p[1], radius = shape.p[2], width = shape.p[3];
    const Blender blender(shape.colour);
    if (blender.invisible() || !(radius > 0) || !(width > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    const double half = width / 2;
    const double outer = radius + half + 0.5;
    const double inner = radius - half - 0.5;
    const double thin = std::min(1.0, width);
    for (int y = fromRow; y <= toRow; ++y) {
        const double ry = y + 0.5 - cy;
        if (std::fabs(ry) >= outer) continue;
        const double spanOuter = std::sqrt(outer * outer - ry * ry);
        const double spanInner = inner > 0 && std::fabs(ry) < inner ? std::sqrt(inner * inner - ry * ry) : -1;
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        const auto ring = [&](double from, double to) {
            int first = 0, last = pixels.width - 1;
            if (!narrow(-cx, 1, 1, from, to, first, last)) return;
            prefetchBelow(pixels, row, y, first - 2, last + 2);
            radialRun(blender, pixels, row, first, last, cx, ry, static_cast<float>(inner), static_cast<float>(outer),
                      static_cast<float>(thin));
        };
        if (spanInner < 0) {
            ring(-spanOuter, spanOuter);
        } else {
            ring(-spanOuter, -spanInner);
            ring(spanInner, spanOuter);
        }
    }
}

void rectRows(const PixelBuffer& pixels, const SolidShape& shape, int fromRow, int toRow)
{
    const Blender blender(shape.colour);
    const double left = std::max(shape.p[0], -1.0);
    const double right = std::min(shape.p[2], pixels.width + 1.0);
    if (!(left < right)) return;
    const int first = std::max(0, floorInt(left));
    const int last = std::min(pixels.width - 1, ceilInt(right) - 1);
    for (int y = fromRow; y <= toRow; ++y) {
        // Coverage is the part of the pixel's square inside the rectangle.
        const float down =
            static_cast<float>(std::min<double>(y + 1, shape.p[3]) - std::max<double>(y, shape.p[1]));
        if (down <= 0) continue;
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        for (int x = first; x <= last; ++x) {
            const auto across = static_cast<float>(std::min<double>(x + 1, right) - std::max<double>(x, left));
            const float coverage = clamp01(across) * clamp01(down);
            if (coverage >= 1.0f) {
                // The run of whole pixels of this row.
                const int end = std::max(x, std::min(last, floorInt(right) - 1));
                blender.fill(row + x, row + end + 1);
                x = end;
                continue;
            }
            blender.blend(row[x], coverage);
        }
    }
}

void fillRows(const PixelBuffer& pixels, const SolidShape& shape, int fromRow, int toRow)
{
    const std::uint32_t value = Blender(shape.colour).pixel();
    std::uint32_t* top = pixels.data + static_cast<std::ptrdiff_t>(fromRow) * pixels.stridePixels;
    // Rows without padding between them are one run.
    if (pixels.stridePixels == pixels.width) {
        fillPixels(top, top + static_cast<std::ptrdiff_t>(toRow - fromRow + 1) * pixels.width, value);
        return;
    }
    for (int y = fromRow; y <= toRow; ++y, top += pixels.stridePixels) fillPixels(top, top + pixels.width, value);
}

}  // namespace

void SolidShapes::addRect(double left, double top, double right, double bottom, SolidColour colour)
{
    if (!std::isfinite(left + top + right + bottom) || !(left < right) || !(top < bottom)) return;
    add({SolidShape::Kind::Rect, {left, top, right, bottom, 0}, colour, top - 1, bottom + 1});
}

void SolidShapes::fill(SolidColour colour)
{
    discard();
    // Even a transparent clear replaces what is there.
    shapes_.push_back({SolidShape::Kind::Fill, {0, 0, 0, 0, 0}, colour, -1e9, 1e9});
}

void SolidShapes::addLine(double x0, double y0, double x1, double y1, double width, SolidColour colour)
{
    const double reach = width / 2 + 1.5;
    if (!std::isfinite(x0 + y0 + x1 + y1 + width) || !(width > 0) || !(std::hypot(x1 - x0, y1 - y0) > 1e-9)) return;
    add({SolidShape::Kind::Line, {x0, y0, x1, y1, width}, colour, std::min(y0, y1) - reach, std::max(y0, y1) + reach});
}

void SolidShapes::addDisc(double cx, double cy, double radius, SolidColour colour)
{
    if (!std::isfinite(cx + cy + radius) || !(radius > 0)) return;
    add({SolidShape::Kind::Disc, {cx, cy, radius, 0, 0}, colour, cy - radius - 1.5, cy + radius + 1.5});
}

void SolidShapes::addRing(double cx, double cy, double radius, double width, SolidColour colour)
{
    if (!std::isfinite(cx + cy + radius + width) || !(radius > 0) || !(width > 0)) return;
    const double reach = radius + width / 2 + 1.5;
    add({SolidShape::Kind::Ring, {cx, cy, radius, width, 0}, colour, cy - reach, cy + reach});
}

void SolidShapes::add(const SolidShape& shape)
{
    if (shape.colour.a <= 0) return;
    shapes_.push_back(shape);
}

void SolidShapes::drawBand(const PixelBuffer& pixels, int band)
{
    const int bandTop = band * kBandRows;
    const int bandBottom = std::min(pixels.height, bandTop + kBandRows) - 1;
    for (std::size_t i = drawn_[static_cast<std::size_t>(band)]; i < shapes_.size(); ++i) {
        const SolidShape& shape = shapes_[i];
        if (shape.bottom < bandTop || shape.top > bandBottom + 1.0) continue;
        const int from = std::max(bandTop, floorInt(std::max(shape.top, -1.0)));
        const int to = std::min(bandBottom, ceilInt(std::min(shape.bottom, 1e9)));
        if (from > to) continue;
        switch (shape.kind) {
        case SolidShape::Kind::Line:
            lineRows(pixels, shape, from, to);
            break;
        case SolidShape::Kind::Disc:
            discRows(pixels, shape, from, to);
            break;
        case SolidShape::Kind::Ring:
            ringRows(pixels, shape, from, to);
            break;
        case SolidShape::Kind::Rect:
            rectRows(pixels, shape, from, to);
            break;
        case SolidShape::Kind::Fill:
            fillRows(pixels, shape, from, to);
            break;
        }
    }
    drawn_[static_cast<std::size_t>(band)] = shapes_.size();
}

void SolidShapes::drawRows(const PixelBuffer& pixels, double top, double bottom)
{
    if (shapes_.empty() || pixels.height <= 0 || !(top <= bottom)) return;
    const int bands = (pixels.height + kBandRows - 1) / kBandRows;
    drawn_.resize(static_cast<std::size_t>(bands), 0);
    const int first = std::max(0, floorInt(std::max(top, -1.0)) / kBandRows);
    const int last = std::min(bands - 1, ceilInt(std::min(bottom, pixels.height + 1.0)) / kBandRows);
    for (int band = first; band <= last; ++band) drawBand(pixels, band);
}

void SolidShapes::drawInto(const PixelBuffer& pixels)
{
    drawRows(pixels, 0, pixels.height);
    discard();
}

}  // namespace platform::cairo
