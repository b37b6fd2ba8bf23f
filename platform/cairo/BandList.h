// The band rasteriser's list: antialiased solid-colour lines, discs, circle outlines, rectangles,
// the clear and kept images, drawn straight into an ARGB32 surface, source-over, band of rows by
// band. Cairo composites such shapes through a mask as large as their bounding box, which makes
// long diagonal trails and big blasts cost far more than the pixels they touch, and each of its
// calls costs more than a glyph's pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/cairo/LinePattern.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

// Every pixel becomes the colour (a clear).
struct FillShape {};

// One waiting shape in device pixels; top and bottom bound the rows it can touch.
struct SolidShape {
    std::variant<LineShape, CircleShape, RectShape, FillShape, ImageShape, MaskShape> geometry;
    Blender colour;
    double top;
    double bottom;
};

// Shapes waiting to be drawn, in drawing order. Drawing them together, band of rows by band, keeps
// each band in the caches; one at a time, a long trail touches a new page on every row. Drawing
// of another kind brings only the bands it covers up to date first (each band remembers how many
// shapes it has drawn), so a frame's clear and most of its shapes meet each band once, while the
// order of drawing is kept for every pixel.
// Each pixel gets the colour at the area of its square that the shape covers, as Cairo's
// antialiasing does.
class BandList {
public:
    void addLine(double x0, double y0, double x1, double y1, double width, SolidColour colour);  // butt ends
    void addDisc(double cx, double cy, double radius, SolidColour colour);
    void addRing(double cx, double cy, double radius, double width, SolidColour colour);
    void addRect(double left, double top, double right, double bottom, SolidColour colour);
    // A kept image with its pixel (0, 0) at (left, top); a coverage image in a premultiplied colour.
    void addImage(std::shared_ptr<const BandImage> image, int left, int top);
    void addMask(std::shared_ptr<const BandImage> image, int left, int top, std::uint32_t source);
    // Every pixel becomes the colour; what waited before is dropped.
    void fill(SolidColour colour);
    bool empty() const { return shapes_.empty(); }
    void discard()
    {
        shapes_.clear();
        drawn_.clear();
        settled_ = 0;
        work_ = 0;
    }
    // Brings the rows from `top` to `bottom` (device pixels, any values) up to date.
    void drawRows(const PixelBuffer& pixels, double top, double bottom);
    // Draws every waiting shape into the pixels, then forgets them; a large frame's bands are
    // shared with the helper threads when `helped`.
    void drawInto(const PixelBuffer& pixels, bool helped);

    static constexpr int kBandRows = 32;

private:
    void add(const SolidShape& shape);
    void drawBand(const PixelBuffer& pixels, int band);
    std::vector<SolidShape> shapes_;
    std::vector<std::size_t> drawn_;  // per band of rows: how many shapes it has drawn
    std::size_t settled_ = 0;         // shapes before this one may have been drawn in some band
    double work_ = 0;                 // about how many pixels' blending the waiting shapes cost
    LinePatterns patterns_;
};

}  // namespace platform::cairo
