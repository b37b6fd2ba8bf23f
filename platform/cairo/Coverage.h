// How much of a pixel a shape covers, as an area: the part of the pixel's square on the inner side
// of a straight edge, and the part of a rectangle inside a circle. Cairo antialiases by area, so
// shapes drawn by these areas look as Cairo draws them.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/cairo/Simd.h"

namespace platform::cairo {

// The area of a pixel's unit square on the inner side of a straight edge, as a function of s, the
// signed distance from the pixel's centre to the edge (positive inside). With a and b the larger
// and smaller of the edge normal's |x| and |y|, it is 0 up to s = -(a + b) / 2, a quadratic while
// a corner of the square crosses the edge, linear while the edge crosses two opposite sides, and
// 1 from s = (a + b) / 2 on.
//
// The same function with the terms scaled by a common factor serves circles, whose normal changes
// from pixel to pixel: see circleEdge.
struct EdgeArea {
    float m;             // (a + b) / 2: where the area reaches 0 and 1
    float k;             // (a - b) / 2: where the straight part ends
    float inverseA;      // 1 / a
    float halfInverseAB; // 1 / (2ab), or 0 for an edge along a pixel side (then k = m)

    static EdgeArea forNormal(double nx, double ny)
    {
        const double a = std::max(std::fabs(nx), std::fabs(ny));
        const double b = std::min(std::fabs(nx), std::fabs(ny));
        return {static_cast<float>((a + b) / 2), static_cast<float>((a - b) / 2), static_cast<float>(1 / a),
                b > 1e-6 ? static_cast<float>(0.5 / (a * b)) : 0.0f};
    }

    float operator()(float s) const
    {
        const float u = std::clamp(s, -m, m);
        const float e = std::max(std::fabs(u) - k, 0.0f);
        const float corner = e * e * halfInverseAB;
        return 0.5f + u * inverseA - (u < 0 ? -corner : corner);
    }

#if defined(__SSE2__)
    __m128 operator()(__m128 s) const { return area4(s, _mm_set1_ps(m), _mm_set1_ps(k), _mm_set1_ps(inverseA),
                                                     _mm_set1_ps(halfInverseAB)); }

    // The area for four distances with the terms given per lane.
    static __m128 area4(__m128 s, __m128 m, __m128 k, __m128 inverseA, __m128 halfInverseAB)
    {
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 u = _mm_min_ps(_mm_max_ps(s, _mm_xor_ps(m, sign)), m);
        const __m128 e = _mm_max_ps(_mm_sub_ps(_mm_andnot_ps(sign, u), k), _mm_setzero_ps());
        const __m128 corner = _mm_xor_ps(_mm_mul_ps(_mm_mul_ps(e, e), halfInverseAB), _mm_and_ps(u, sign));
        return _mm_sub_ps(_mm_add_ps(_mm_set1_ps(0.5f), _mm_mul_ps(u, inverseA)), corner);
    }
#endif

};

// The area of the disc of radius r about the origin that lies left of x and above y (y grows
// downwards: "above" is Y <= y), for the sides x0 + j (j < count) of a run of columns, along any
// grid line y. A pixel's share of a disc is a difference of four of these. The arc's areas at the
// columns' sides are worked out once for every line, and those at the line's crossings with the
// circle once for all its columns.
class DiscAreas {
public:
    static constexpr int kMaxSides = 33;

    DiscAreas(double r, double x0, int count);
    void along(double y, double* out) const;

private:
    double r_;
    double x0_;
    int count_;
    double arcs_[kMaxSides];  // the area under the half circle up to each side
};

}  // namespace platform::cairo
