// The waiting shapes and kept images, and the bands of rows they are drawn in.
#include "platform/cairo/BandList.h"

#include <algorithm>
#include <cmath>

#include "platform/cairo/BandWorkers.h"

namespace platform::cairo {

namespace {

// About how many pixels of a trail's blending a circle costs (work is counted in those): its edge,
// a few pixels deep with an area worked out for each, and its middle, which is only filled.
double circleWork(double radius) { return 110 * radius + 0.4 * radius * radius; }

}  // namespace

void BandList::addRect(double left, double top, double right, double bottom, SolidColour colour)
{
    if (!std::isfinite(left + top + right + bottom) || !(left < right) || !(top < bottom)) return;
    work_ += (right - left) * (bottom - top) / 8;
    add({RectShape{left, top, right, bottom}, Blender(colour), top - 1, bottom + 1});
}

void BandList::fill(SolidColour colour)
{
    discard();
    // Even a transparent clear replaces what is there.
    shapes_.push_back({FillShape{}, Blender(colour), -1e9, 1e9});
}

void BandList::addLine(double x0, double y0, double x1, double y1, double width, SolidColour colour)
{
    const double reach = width / 2 + 1.5;
    // A line of no length has no area: Cairo draws nothing for it either with butt ends.
    if (!std::isfinite(x0 + y0 + x1 + y1 + width) || !(width > 0) || !(std::hypot(x1 - x0, y1 - y0) > 1e-9)) return;
    SolidShape shape{LineShape::make(x0, y0, x1, y1, width), Blender(colour), std::min(y0, y1) - reach,
                     std::max(y0, y1) + reach};
    if (shape.colour.invisible()) return;
    // A pattern costs a few dozen rows' drawing to make, once for as long as a trail keeps its
    // direction, which is for many frames.
    constexpr int kPatternRows = 16;
    auto& line = std::get<LineShape>(shape.geometry);
    if (line.bodyTo - line.bodyFrom + 1 >= kPatternRows) line.pattern = patterns_.find(line, shape.colour);
    work_ += line.length * (width + 2);
    add(shape);
}

void BandList::addImage(std::shared_ptr<const BandImage> image, int left, int top)
{
    if (image == nullptr || image->coverageOnly()) return;
    const int height = image->height();
    work_ += static_cast<double>(image->width()) * height / 2;
    shapes_.push_back({ImageShape{std::move(image), left, top}, Blender({0, 0, 0, 0}), static_cast<double>(top),
                       static_cast<double>(top + height - 1)});
}

void BandList::addMask(std::shared_ptr<const BandImage> image, int left, int top, std::uint32_t source)
{
    if (image == nullptr || !image->coverageOnly() || source == 0) return;
    const int height = image->height();
    work_ += static_cast<double>(image->width()) * height / 2;
    shapes_.push_back({MaskShape{std::move(image), left, top, source}, Blender({0, 0, 0, 0}), static_cast<double>(top),
                       static_cast<double>(top + height - 1)});
}

void BandList::addDisc(double cx, double cy, double radius, SolidColour colour)
{
    if (!std::isfinite(cx + cy + radius) || !(radius > 0)) return;
    work_ += circleWork(radius);
    add({CircleShape::make(cx, cy, radius, 0, Blender(colour)), Blender(colour), cy - radius - 1.5, cy + radius + 1.5});
}

void BandList::addRing(double cx, double cy, double radius, double width, SolidColour colour)
{
    if (!std::isfinite(cx + cy + radius + width) || !(radius > 0) || !(width > 0)) return;
    const double reach = radius + width / 2 + 1.5;
    const Blender blender(colour);
    if (blender.invisible()) return;
    const double outer = radius + width / 2;
    const double inner = radius - width / 2;
    work_ += circleWork(outer);
    // A rim drawn right over a circle of the same centre (a blast) joins it, so that their shared
    // pixels are visited once.
    if (shapes_.size() > settled_) {
        SolidShape& last = shapes_.back();
        auto* circle = std::get_if<CircleShape>(&last.geometry);
        if (circle != nullptr && circle->takes(cx, cy, outer, inner)) {
            circle->addLayer(outer, inner, blender);
            last.top = std::min(last.top, cy - reach);
            last.bottom = std::max(last.bottom, cy + reach);
            return;
        }
    }
    add({CircleShape::make(cx, cy, outer, inner, blender), blender, cy - reach, cy + reach});
}

void BandList::add(const SolidShape& shape)
{
    if (shape.colour.invisible()) return;
    shapes_.push_back(shape);
}

void BandList::drawBand(const PixelBuffer& pixels, int band)
{
    const int bandTop = band * kBandRows;
    const int bandBottom = std::min(pixels.height, bandTop + kBandRows) - 1;
    for (std::size_t i = drawn_[static_cast<std::size_t>(band)]; i < shapes_.size(); ++i) {
        const SolidShape& shape = shapes_[i];
        if (shape.bottom < bandTop || shape.top > bandBottom + 1.0) continue;
        const int from = std::max(bandTop, floorInt(std::max(shape.top, -1.0)));
        const int to = std::min(bandBottom, ceilInt(std::min(shape.bottom, 1e9)));
        if (from > to) continue;
        if (const auto* line = std::get_if<LineShape>(&shape.geometry)) {
            drawLineRows(pixels, *line, shape.colour, from, to);
        } else if (const auto* circle = std::get_if<CircleShape>(&shape.geometry)) {
            drawCircleRows(pixels, *circle, from, to);
        } else if (const auto* rect = std::get_if<RectShape>(&shape.geometry)) {
            drawRectRows(pixels, *rect, shape.colour, from, to);
        } else if (const auto* image = std::get_if<ImageShape>(&shape.geometry)) {
            drawImageRows(pixels, *image, from, to);
        } else if (const auto* mask = std::get_if<MaskShape>(&shape.geometry)) {
            drawMaskRows(pixels, *mask, from, to);
        } else {
            fillRows(pixels, shape.colour.pixel(), from, to);
        }
    }
    drawn_[static_cast<std::size_t>(band)] = shapes_.size();
}

void BandList::drawRows(const PixelBuffer& pixels, double top, double bottom)
{
    if (shapes_.empty() || pixels.height <= 0 || !(top <= bottom)) return;
    const int bands = (pixels.height + kBandRows - 1) / kBandRows;
    drawn_.resize(static_cast<std::size_t>(bands), 0);
    const int first = std::max(0, floorInt(std::max(top, -1.0)) / kBandRows);
    const int last = std::min(bands - 1, ceilInt(std::min(bottom, pixels.height + 1.0)) / kBandRows);
    for (int band = first; band <= last; ++band) drawBand(pixels, band);
    settled_ = shapes_.size();
}

void BandList::drawInto(const PixelBuffer& pixels, bool helped)
{
    // One helper for every so much work: a helper's waking and its cold caches cost about what it
    // draws in a tenth of a millisecond, so frames lighter than that (a title, a quiet battle)
    // stay on the caller alone.
    constexpr double kWorkPerHelper = 150'000;
    const double clear = !shapes_.empty() && std::holds_alternative<FillShape>(shapes_[0].geometry)
                             ? static_cast<double>(pixels.width) * pixels.height / 16
                             : 0;
    const int helping = static_cast<int>((work_ + clear) / kWorkPerHelper);
    if (helped && !shapes_.empty() && helping > 0) {
        const int bands = (pixels.height + kBandRows - 1) / kBandRows;
        drawn_.resize(static_cast<std::size_t>(bands), 0);
        BandWorkers::shared().run(bands, [&](int band) { drawBand(pixels, band); }, helping);
    } else {
        drawRows(pixels, 0, pixels.height);
    }
    discard();
    patterns_.endFrame();
}

}  // namespace platform::cairo
