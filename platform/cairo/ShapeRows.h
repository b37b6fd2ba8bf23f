// The band rasteriser's shapes in device pixels, each with what its rows need worked out once,
// and the functions that draw a range of a shape's rows.
#pragma once

#include <memory>

#include "platform/cairo/BandImage.h"
#include "platform/cairo/Coverage.h"
#include "platform/cairo/PixelBlend.h"

namespace platform::cairo {

class LinePattern;

// A straight line with butt ends, as a long thin rectangle.
struct LineShape {
    double x0, y0;        // start
    double ux, uy;        // unit direction
    double length;
    double half;          // half the width
    EdgeArea edge;        // the area function of its sides (its ends have the same one, turned)
    double reach;         // half + edge.m: pixel centres farther from the middle line get nothing
    double inverseAcross; // 1 / -uy, or 0 for a level line
    double inverseAlong;  // 1 / ux, or 0 for an upright line
    double slope;         // ux / uy: how far the middle line moves right per row
    double halfSpan;      // reach / |uy|: how far across a row the covered pixels reach
    int bodyFrom, bodyTo; // the rows away from the ends, where only the sides matter (may be empty)
    const LinePattern* pattern = nullptr;  // its body rows made once, for a line with many of them
    // The body rows the pattern draws whole in a buffer `fittedWidth` pixels wide (may be empty).
    int fittedWidth = -1;
    int patternFrom = 1, patternTo = 0;

    static LineShape make(double x0, double y0, double x1, double y1, double width);
    // The sides of a line of this unit direction and half width, without ends: all a line's body
    // rows depend on.
    static LineShape sides(double ux, double uy, double half);
    // Works out the pattern's rows for a buffer of this width once, not in every band.
    void fitPattern(int width);
};

// The ring between two circles about one centre in one colour; a disc has no inner circle
// (inner 0).
struct CircleLayer {
    double outer;
    double inner;
    Blender colour;
};

// One or two layers about one centre, drawn in order: a disc and the rim drawn over it right
// after are drawn together, each pixel blended with the disc and then the rim.
struct CircleShape {
    double cx, cy;
    CircleLayer layers[2];
    int count;
    // Small circles are drawn by exact areas; larger ones by the edge's area with the edge taken
    // as straight across each pixel, which is as good once the radius is a few pixels.
    bool small;

    static CircleShape make(double cx, double cy, double outer, double inner, const Blender& colour);
    // Whether a ring can be drawn as a second layer of this shape.
    bool takes(double cx, double cy, double outer, double inner) const;
    void addLayer(double outer, double inner, const Blender& colour);
};

struct RectShape {
    double left, top, right, bottom;
};

// A kept ARGB32 image on whole pixels, drawn source-over, with the arithmetic pixman uses for
// Cairo's paint (a cached effect result such as a glyph).
struct ImageShape {
    std::shared_ptr<const BandImage> image;
    int left, top;
};

// A kept A8 coverage image on whole pixels, blended in one premultiplied colour as pixman does for
// Cairo's mask (a cached path fill).
struct MaskShape {
    std::shared_ptr<const BandImage> image;
    int left, top;
    std::uint32_t source;
};

// Each draws the shape's part of rows [fromRow, toRow] (inside the buffer) with the colour, its
// busiest loops taken from `rows`.
void drawLineRows(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                  int fromRow, int toRow);
void drawCircleRows(const RowKernels& rows, const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);
void drawRectRows(const RowKernels& rows, const PixelBuffer& pixels, const RectShape& rect, const Blender& colour,
                  int fromRow, int toRow);
void drawImageRows(const RowKernels& rows, const PixelBuffer& pixels, const ImageShape& image, int fromRow, int toRow);
void drawMaskRows(const RowKernels& rows, const PixelBuffer& pixels, const MaskShape& mask, int fromRow, int toRow);
// Every pixel of the rows becomes the colour's pixel.
void fillRows(const RowKernels& rows, const PixelBuffer& pixels, std::uint32_t value, int fromRow, int toRow);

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

}  // namespace platform::cairo
