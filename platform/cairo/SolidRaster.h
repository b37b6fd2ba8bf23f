// Antialiased solid-colour lines, discs and circle outlines drawn straight into an ARGB32
// surface, source-over. Cairo composites such shapes through a mask as large as their bounding
// box, which makes long diagonal trails and big blasts cost far more than the pixels they touch.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::cairo {

// A premultiplied ARGB32 pixel buffer.
struct PixelBuffer {
    std::uint32_t* data;
    int width;
    int height;
    int stridePixels;
};

// A straight colour with alpha, each in 0..1.
struct SolidColour {
    float r, g, b, a;
};

// One shape in device pixels; p holds a line's x0, y0, x1, y1, width, a disc's cx, cy, radius, or a
// ring's cx, cy, radius, width. top and bottom bound the rows it can touch.
struct SolidShape {
    enum class Kind { Line, Disc, Ring };
    Kind kind;
    double p[5];
    SolidColour colour;
    double top;
    double bottom;
};

// Shapes waiting to be drawn, in drawing order. Drawing them together, band of rows by band, keeps
// each band in the caches; one at a time, a long trail touches a new page on every row.
// Coverage of each pixel is that of its centre's distance to the shape's edge, over one pixel: the
// same look as area sampling for lines and curves of a pixel's width or more.
class SolidShapes {
public:
    void addLine(double x0, double y0, double x1, double y1, double width, SolidColour colour);  // butt ends
    void addDisc(double cx, double cy, double radius, SolidColour colour);
    void addRing(double cx, double cy, double radius, double width, SolidColour colour);
    bool empty() const { return shapes_.empty(); }
    void discard() { shapes_.clear(); }
    // Draws every waiting shape source-over into the pixels, then forgets them.
    void drawInto(const PixelBuffer& pixels);

private:
    void add(const SolidShape& shape);
    std::vector<SolidShape> shapes_;
};

}  // namespace platform::cairo
