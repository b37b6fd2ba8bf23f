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

double discAreaBefore(double r, double x, double y)
{
    if (!(r > 0) || y <= -r || x <= -r) return 0;
    // Every column X < x holds the part of its chord [-h, h] at or above y.
    if (y >= r) return 2 * underArc(r, x);
    const double c = std::sqrt(r * r - y * y);  // where the chord's ends cross y
    const double xc = std::clamp(x, -c, c);
    if (y >= 0) {
        // Columns with |X| >= c hold their whole chord; those nearer the middle lose h - y.
        return 2 * underArc(r, x) - (underArc(r, xc) - underArc(r, -c) - y * (xc + c));
    }
    // Only columns with |X| < c reach above y, each with h + y of its chord.
    return underArc(r, xc) - underArc(r, -c) + y * (xc + c);
}

}  // namespace platform::cairo
