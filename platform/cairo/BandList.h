// The band rasteriser's list: antialiased solid-colour lines, discs, circle outlines, rectangles,
// the clear and kept images, drawn straight into an ARGB32 surface, source-over, band of rows by
// band. Cairo composites such shapes through a mask as large as their bounding box, which makes
// long diagonal trails and big blasts cost far more than the pixels they touch, and each of its
// calls costs more than a glyph's pixels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

#include "platform/cairo/BandRecord.h"
#include "platform/cairo/LinePattern.h"
#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

// Every pixel becomes the colour (a clear).
struct FillShape {};

// One waiting shape in device pixels; top and bottom bound the rows it can touch. Its words in the
// list's keys are the arguments of the call that made it, exactly: equal words draw equal pixels.
struct SolidShape {
    std::variant<LineShape, CircleShape, RectShape, FillShape, ImageShape, MaskShape> geometry;
    Blender colour;
    double top;
    double bottom;
    std::uint32_t key = 0;    // where its words begin
    std::uint32_t words = 0;  // how many there are
};

// Whether a frame's bands are shared with the helper threads: as the frame's work calls for (the
// game's way), never, or whenever there are helpers (tests of the helpers themselves).
enum class BandSharing { WhenItPays, Never, Always };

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

    // A frame begins: no band has been drawn through Cairo yet.
    void startFrame();
    // Cairo is about to draw into the device rows from `top` to `bottom` (any values): they are
    // brought up to date, and their bands' pixels no longer follow from the shapes alone.
    void drawRowsForCairo(const PixelBuffer& pixels, double top, double bottom);
    // The same for every row.
    void drawAllForCairo(const PixelBuffer& pixels);
    // The frame goes on in other pixels: what waited is dropped, and no band's pixels follow from
    // its shapes until the next frame.
    void dropForOtherPixels();
    // What the waiting shapes draw in a frame of this size, band by band.
    std::shared_ptr<const BandRecord> record(int width, int height) const;
    // Draws the waiting shapes into the bands for which `which` holds (every band when null), then
    // forgets them. With the record of these shapes, each band meets only the shapes that reach it.
    void drawInto(const PixelBuffer& pixels, BandSharing sharing, const std::vector<std::uint8_t>* which = nullptr,
                  const BandRecord* record = nullptr);
    // Draws the band whole, from the first waiting shape on, into `pixels` (a frame of the same
    // size): what drawInto gives a band it is asked to draw (a check of the bands it was not).
    void drawBandWhole(const PixelBuffer& pixels, int band) const;

    // How many helper threads drew with the caller the last time bands were drawn.
    int lastHelpers() const { return lastHelpers_; }

    // The vector forms every shape's rows are drawn with (the processor's widest unless told).
    void drawRowsWith(const RowKernels& rows) { rows_ = &rows; }
    const RowKernels& rowKernels() const { return *rows_; }

    static constexpr int kBandRows = 32;
    static int bandsOf(int height) { return (height + kBandRows - 1) / kBandRows; }

private:
    // Adds the shape with its words; add leaves out shapes that draw nothing.
    void push(SolidShape shape, std::initializer_list<std::uint64_t> words);
    void add(SolidShape shape, std::initializer_list<std::uint64_t> words);
    // Whether the first waiting shape is the frame's clear.
    bool startsWithClear() const;
    void discard();
    void markCairo(int firstBand, int lastBand);
    // Fits the lines not fitted yet to a buffer of this width.
    void fitLines(int width);
    // Draws the shape's rows in the band [bandTop, bandBottom], if it reaches them.
    void drawShape(const PixelBuffer& pixels, const SolidShape& shape, int bandTop, int bandBottom) const;
    // Draws shapes from index `from` on that reach the band (the record's list of them when given).
    void drawShapes(const PixelBuffer& pixels, int band, std::size_t from, const BandRecord* record) const;
    void drawBand(const PixelBuffer& pixels, int band, const BandRecord* record);
    // How many extra threads drawing these bands is worth.
    int helpersFor(const PixelBuffer& pixels, int bandsDrawn, BandSharing sharing) const;

    std::vector<SolidShape> shapes_;
    std::vector<std::uint64_t> keys_;     // the shapes' words
    std::vector<std::size_t> drawn_;      // per band of rows: how many shapes it has drawn
    std::vector<std::uint8_t> cairo_;     // per band: drawn through Cairo in this frame
    bool cairoEverywhere_ = false;        // every band was, whatever the frame's size
    std::size_t settled_ = 0;             // shapes before this one may have been drawn in some band
    std::size_t fitted_ = 0;              // shapes before this one are fitted to fittedWidth_
    int fittedWidth_ = -1;
    double work_ = 0;                     // about how many pixels' blending the waiting shapes cost
    int lastHelpers_ = 0;
    const RowKernels* rows_ = &widestRows();
    LinePatterns patterns_;
};

}  // namespace platform::cairo
