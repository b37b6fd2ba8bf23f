// What the vector forms of a large circle's rows share: the pixels of a row the circle reaches,
// those of its solid middle, and each pixel's coverage by a layer as a straight edge's area.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

// The largest reach of a pixel's square past its centre across any edge: half its diagonal.
constexpr double kPixelReach = 0.70711;

// Pixel centres at `reach` from the centre or farther get nothing; those nearer than `middle` are
// wholly inside the first layer's hole (a ring) or wholly covered by it (a disc), and no later
// layer reaches them.
struct CircleExtent {
    double reach;
    double middle;
    bool disc;  // the first layer is a disc, whose middle is filled

    static CircleExtent of(const CircleShape& circle)
    {
        double outer = 0;
        for (int i = 0; i < circle.count; ++i) outer = std::max(outer, circle.layers[i].outer);
        const CircleLayer& base = circle.layers[0];
        const bool disc = !(base.inner > 0);
        double middle = (disc ? base.outer : base.inner) - kPixelReach;
        for (int i = 1; i < circle.count; ++i)
            middle = std::min(middle, (circle.layers[i].inner > 0 ? circle.layers[i].inner : 0) - kPixelReach);
        return {outer + kPixelReach, middle, disc};
    }
};

// Row y's part of a circle: it reaches columns [first, last]; when `middle`, columns
// [middleFirst, middleLast] of them (maybe none) are its middle.
struct CircleRow {
    double ry;  // from the circle's centre to the row's
    int first, last;
    bool middle;
    int middleFirst, middleLast;

    // False when the circle reaches no pixel of row y in a buffer this wide.
    bool find(const CircleShape& circle, const CircleExtent& extent, int width, int y)
    {
        ry = y + 0.5 - circle.cy;
        if (std::fabs(ry) >= extent.reach) return false;
        // The columns whose centres lie strictly within the reach of the centre.
        // (Far-off values are cut to the buffer first, so that they make ints.)
        const double half = std::sqrt(extent.reach * extent.reach - ry * ry);
        const double left = circle.cx - 0.5;
        first = std::max(0, static_cast<int>(std::floor(std::max(left - half, -2.0))) + 1);
        last = std::min(width - 1, static_cast<int>(std::ceil(std::min(left + half, width + 2.0))) - 1);
        if (first > last) return false;
        middle = extent.middle > std::fabs(ry);
        if (middle) {
            const double inside = std::sqrt(extent.middle * extent.middle - ry * ry);
            middleFirst = std::max(first, static_cast<int>(std::ceil(std::max(left - inside, -2.0))));
            middleLast = std::min(last, static_cast<int>(std::floor(std::min(left + inside, width + 2.0))));
        }
        return true;
    }
};

// A pixel's coverage by one layer, its offset from the centre given as rx and ry: the area of a
// straight edge with the pixel's own normal. With a and b the larger and smaller of |rx| and |ry|,
// the terms of the edge's area function (see EdgeArea) are scaled by the distance: m = (a + b) / 2,
// k = (a - b) / 2, 1/a and 1/(2ab), and s by the distance too.
inline float layerCoverage(float rx, float ry, const CircleLayer& layer)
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

}  // namespace platform::cairo
