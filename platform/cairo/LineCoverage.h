// How much of a pixel a line covers, from the pixel centre's distances across the line's middle
// and along it from its start.
#pragma once

#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

// The coverage of pixels at distance d across the line's middle and t along it from its start.
class LineCoverage {
public:
    explicit LineCoverage(const LineShape& line)
        : edge_(line.edge), half_(static_cast<float>(line.half)), length_(static_cast<float>(line.length)),
          thin_(line.half < line.edge.m), short_(line.length < 2.0 * line.edge.m)
    {
    }

    // Between the two sides: for a line at least as wide as a pixel's reach only the nearer side
    // can cut a pixel, otherwise both may.
    float across(float d) const
    {
        const float distance = std::fabs(d);
        const float inside = edge_(half_ - distance);
        return thin_ ? inside + edge_(half_ + distance) - 1.0f : inside;
    }
    // Between the two ends, the same way.
    float along(float t) const
    {
        return short_ ? edge_(t) + edge_(length_ - t) - 1.0f : edge_(std::min(t, length_ - t));
    }

#if defined(__SSE2__)
    __m128 across(__m128 d) const
    {
        const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
        const __m128 half = _mm_set1_ps(half_);
        const __m128 inside = edge_(_mm_sub_ps(half, distance));
        if (!thin_) return inside;
        return _mm_sub_ps(_mm_add_ps(inside, edge_(_mm_add_ps(half, distance))), _mm_set1_ps(1.0f));
    }
    __m128 along(__m128 t) const
    {
        const __m128 rest = _mm_sub_ps(_mm_set1_ps(length_), t);
        if (!short_) return edge_(_mm_min_ps(t, rest));
        return _mm_sub_ps(_mm_add_ps(edge_(t), edge_(rest)), _mm_set1_ps(1.0f));
    }
#endif

    // What the other vector forms work from.
    const EdgeArea& edge() const { return edge_; }
    float half() const { return half_; }
    float length() const { return length_; }
    bool thin() const { return thin_; }
    bool shortLine() const { return short_; }

private:
    EdgeArea edge_;
    float half_;
    float length_;
    bool thin_;
    bool short_;
};

}  // namespace platform::cairo
