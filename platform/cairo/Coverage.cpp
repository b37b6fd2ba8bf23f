// The exact area of a disc's part in a corner of the plane, for the pixels of small circles.
#include "platform/cairo/Coverage.h"

#include <numbers>

namespace platform::cairo {

namespace {

// The area under the half circle h(X) = sqrt(r^2 - X^2) from -r to x.
double underArc(double r, double x)
{
    const double c = std::clamp(x, -r, r);
    const double ratio = std::clamp(c / r, -1.0, 1.0);
    return 0.5 * (c * std::sqrt(std::max(r * r - c * c, 0.0)) + r * r * std::asin(ratio)) +
           std::numbers::pi * r * r / 4;
}

}  // namespace

DiscAreas::DiscAreas(double r, double x0, int count) : r_(r), x0_(x0), count_(std::min(count, kMaxSides)), arcs_{}
{
    for (int j = 0; j < count_; ++j) arcs_[j] = underArc(r_, x0_ + j);
}

void DiscAreas::along(double y, double* out) const
{
    const double r = r_;
    if (!(r > 0) || y <= -r) {
        std::fill(out, out + count_, 0.0);
        return;
    }
    // Every column X < x holds the part of its chord [-h, h] at or above y.
    if (y >= r) {
        for (int j = 0; j < count_; ++j) out[j] = x0_ + j <= -r ? 0 : 2 * arcs_[j];
        return;
    }
    const double c = std::sqrt(r * r - y * y);  // where the chord's ends cross y
    const double fromLeft = underArc(r, -c);
    const double toRight = underArc(r, c);
    for (int j = 0; j < count_; ++j) {
        const double x = x0_ + j;
        if (x <= -r) {
            out[j] = 0;
            continue;
        }
        const double xc = std::clamp(x, -c, c);
        const double arc = x < -c ? fromLeft : x > c ? toRight : arcs_[j];  // underArc(r, xc)
        // Columns with |X| >= c hold their whole chord; those nearer the middle lose h - y (y >= 0)
        // or hold only h + y of it (y < 0).
        out[j] = y >= 0 ? 2 * arcs_[j] - (arc - fromLeft - y * (xc + c)) : arc - fromLeft + y * (xc + c);
    }
}

}  // namespace platform::cairo
