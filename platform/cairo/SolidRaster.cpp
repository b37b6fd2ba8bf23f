// Span-by-span drawing of antialiased lines, discs and rings with one colour, source-over.
#include "platform/cairo/SolidRaster.h"

#include <algorithm>
#include <cmath>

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
    }

    bool invisible() const { return alpha_ == 0; }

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
            std::fill(from, to, solid_);
        } else {
            for (std::uint32_t* p = from; p < to; ++p) blend(*p, 1.0f);
        }
    }

private:
    std::uint32_t alpha_;
    std::uint32_t solid_;
};

constexpr int kAhead = 8;  // rows

// Asks for the cache lines of columns [first, last] of the row kAhead below `row`: a shape's
// pixels there are at about the same place, and fetching them early lets the memory work on
// several rows at once instead of one after the other.
inline void prefetchBelow(const PixelBuffer& pixels, const std::uint32_t* row, int y, int first, int last)
{
    if (y + kAhead >= pixels.height) return;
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
bool narrow(double a, double b, double inverseB, double lo, double hi, int& first, int& last)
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

    for (int y = fromRow; y <= toRow; ++y) {
        const double ry = y + 0.5 - y0;
        // Across: d = -(x - x0) uy + ry ux; along: t = (x - x0) ux + ry uy, both linear in x.
        const double dA = x0 * uy + ry * ux;
        const double tA = -x0 * ux + ry * uy;
        int first = 0, last = pixels.width - 1;
        if (!narrow(dA, -uy, inverseAcross, -reach, reach, first, last)) continue;
        if (!narrow(tA, ux, inverseAlong, -0.5, length + 0.5, first, last)) continue;
        std::uint32_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stridePixels;
        const int shift = static_cast<int>(std::clamp(shiftAhead, -1e6, 1e6));
        prefetchBelow(pixels, row, y, first + shift, last + shift);
        // d and t step by -uy and ux from column to column.
        float d = static_cast<float>(dA - (first + 0.5) * uy);
        float t = static_cast<float>(tA + (first + 0.5) * ux);
        const auto stepD = static_cast<float>(-uy);
        const auto stepT = static_cast<float>(ux);
        const auto reachF = static_cast<float>(reach);
        const auto lengthF = static_cast<float>(length);
        const auto thinF = static_cast<float>(thin);
        for (int x = first; x <= last; ++x, d += stepD, t += stepT) {
            const float across = std::min(thinF, clamp01(reachF - std::fabs(d)));
            const float along = std::min(clamp01(t + 0.5f), clamp01(lengthF - t + 0.5f));
            blender.blend(row[x], across * along);
        }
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
        for (int x = first; x <= last; ++x) {
            if (x == solidFirst && solidFirst <= solidLast) {
                blender.fill(row + solidFirst, row + solidLast + 1);
                x = solidLast;
                continue;
            }
            const double rx = x + 0.5 - cx;
            blender.blend(row[x], clamp01(static_cast<float>(outer - std::sqrt(rx * rx + ry * ry))));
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
            for (int x = first; x <= last; ++x) {
                const double rx = x + 0.5 - cx;
                const double dist = std::sqrt(rx * rx + ry * ry);
                blender.blend(row[x], std::min(static_cast<float>(thin),
                                               clamp01(static_cast<float>(std::min(dist - inner, outer - dist)))));
            }
        };
        if (spanInner < 0) {
            ring(-spanOuter, spanOuter);
        } else {
            ring(-spanOuter, -spanInner);
            ring(spanInner, spanOuter);
        }
    }
}

}  // namespace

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

void SolidShapes::drawInto(const PixelBuffer& pixels)
{
    // Band by band, every shape in the order it was drawn: each pixel still sees the shapes in
    // order, while a band's rows stay in the caches for all the shapes that cross it.
    constexpr int kBandRows = 32;
    for (int bandTop = 0; bandTop < pixels.height && !shapes_.empty(); bandTop += kBandRows) {
        const int bandBottom = std::min(pixels.height, bandTop + kBandRows) - 1;
        for (const SolidShape& shape : shapes_) {
            if (shape.bottom < bandTop || shape.top > bandBottom + 1.0) continue;
            const int from = std::max(bandTop, static_cast<int>(std::floor(std::max(shape.top, -1.0))));
            const int to = std::min(bandBottom, static_cast<int>(std::ceil(std::min(shape.bottom, 1e9))));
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
            }
        }
    }
    shapes_.clear();
}

}  // namespace platform::cairo
