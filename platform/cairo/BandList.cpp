// The waiting shapes and kept images, the words they were made from, and the bands of rows they
// are drawn in.
#include "platform/cairo/BandList.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/cairo/BandWorkers.h"
#include "platform/cairo/ShapeWords.h"

namespace platform::cairo {

using namespace shapewords;

namespace {

// About how many pixels of a trail's blending a circle costs (work is counted in those): its edge,
// a few pixels deep with an area worked out for each, and its middle, which is only filled.
double circleWork(double radius) { return 110 * radius + 0.4 * radius * radius; }

// The same for clearing a pixel: a 4K frame's clear alone, which leaves the caches for memory,
// takes about as long as its busiest shapes (some 2.5 ms).
constexpr double kClearWorkPerPixel = 0.25;

// Helpers pay only for frames long enough to hold up the next one. A busy battle frame of the
// reference size (1280 x 720) costs about 1.3 million units, well under 2 ms on one thread and a
// few per cent of a 60 Hz refresh: split across threads it would be done no sooner that anyone
// could see, while the helpers' waking and cold caches about double the processor time, which
// counts against the game's share of the machine. A 4K frame costs 4 million or more, several
// milliseconds alone: there the helpers share it, each thread with about a millisecond's work.
constexpr double kWorkWorthSharing = 2'000'000;
constexpr double kWorkPerThread = 1'000'000;

// The rows [from, to] of the band [bandTop, bandBottom] a shape can touch; false for none.
bool rowsInBand(const SolidShape& shape, int bandTop, int bandBottom, int& from, int& to)
{
    if (shape.bottom < bandTop || shape.top > bandBottom + 1.0) return false;
    from = std::max(bandTop, floorInt(std::max(shape.top, -1.0)));
    to = std::min(bandBottom, ceilInt(std::min(shape.bottom, 1e9)));
    return from <= to;
}

}  // namespace

void BandList::push(SolidShape shape, std::initializer_list<std::uint64_t> words)
{
    shape.key = static_cast<std::uint32_t>(keys_.size());
    shape.words = static_cast<std::uint32_t>(words.size());
    keys_.insert(keys_.end(), words);
    shapes_.push_back(std::move(shape));
}

void BandList::add(SolidShape shape, std::initializer_list<std::uint64_t> words)
{
    if (!shape.colour.invisible()) push(std::move(shape), words);
}

bool BandList::startsWithClear() const
{
    return !shapes_.empty() && std::holds_alternative<FillShape>(shapes_[0].geometry);
}

void BandList::addRect(double left, double top, double right, double bottom, SolidColour colour)
{
    if (!std::isfinite(left + top + right + bottom) || !(left < right) || !(top < bottom)) return;
    work_ += (right - left) * (bottom - top) / 8;
    add({RectShape{left, top, right, bottom}, Blender(colour), top - 1, bottom + 1},
        {kRect, word(left), word(top), word(right), word(bottom), redGreen(colour), blueAlpha(colour)});
}

void BandList::fill(SolidColour colour)
{
    discard();
    // Even a transparent clear replaces what is there.
    push({FillShape{}, Blender(colour), -1e9, 1e9}, {kFill, redGreen(colour), blueAlpha(colour)});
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
    add(std::move(shape),
        {kLine, word(x0), word(y0), word(x1), word(y1), word(width), redGreen(colour), blueAlpha(colour)});
}

void BandList::addImage(std::shared_ptr<const BandImage> image, int left, int top)
{
    if (image == nullptr || image->coverageOnly()) return;
    const int height = image->height();
    work_ += static_cast<double>(image->width()) * height / 2;
    const std::uint64_t name = word(image.get());
    push({ImageShape{std::move(image), left, top}, Blender({0, 0, 0, 0}), static_cast<double>(top),
          static_cast<double>(top + height - 1)},
         {kImage, name, word(left, top)});
}

void BandList::addMask(std::shared_ptr<const BandImage> image, int left, int top, std::uint32_t source)
{
    if (image == nullptr || !image->coverageOnly() || source == 0) return;
    const int height = image->height();
    work_ += static_cast<double>(image->width()) * height / 2;
    const std::uint64_t name = word(image.get());
    push({MaskShape{std::move(image), left, top, source}, Blender({0, 0, 0, 0}), static_cast<double>(top),
          static_cast<double>(top + height - 1)},
         {kMask, name, word(left, top), source});
}

void BandList::addDisc(double cx, double cy, double radius, SolidColour colour)
{
    if (!std::isfinite(cx + cy + radius) || !(radius > 0)) return;
    work_ += circleWork(radius);
    add({CircleShape::make(cx, cy, radius, 0, Blender(colour)), Blender(colour), cy - radius - 1.5, cy + radius + 1.5},
        {kDisc, word(cx), word(cy), word(radius), redGreen(colour), blueAlpha(colour)});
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
    const std::initializer_list<std::uint64_t> words{kRing,           word(cx),         word(cy), word(radius),
                                                     word(width),     redGreen(colour), blueAlpha(colour)};
    // A rim drawn right over a circle of the same centre (a blast) joins it, so that their shared
    // pixels are visited once. Its words follow the circle's, at the end of the keys.
    if (shapes_.size() > settled_) {
        SolidShape& last = shapes_.back();
        auto* circle = std::get_if<CircleShape>(&last.geometry);
        if (circle != nullptr && circle->takes(cx, cy, outer, inner)) {
            circle->addLayer(outer, inner, blender);
            last.top = std::min(last.top, cy - reach);
            last.bottom = std::max(last.bottom, cy + reach);
            keys_.insert(keys_.end(), words);
            last.words += static_cast<std::uint32_t>(words.size());
            return;
        }
    }
    add({CircleShape::make(cx, cy, outer, inner, blender), blender, cy - reach, cy + reach}, words);
}

void BandList::discard()
{
    shapes_.clear();
    keys_.clear();
    drawn_.clear();
    settled_ = 0;
    fitted_ = 0;
    work_ = 0;
}

void BandList::startFrame()
{
    discard();
    cairo_.clear();
    cairoEverywhere_ = false;
}

void BandList::dropForOtherPixels()
{
    discard();
    cairoEverywhere_ = true;
}

void BandList::markCairo(int firstBand, int lastBand)
{
    if (lastBand >= static_cast<int>(cairo_.size())) cairo_.resize(static_cast<std::size_t>(lastBand) + 1, 0);
    for (int band = std::max(firstBand, 0); band <= lastBand; ++band) cairo_[static_cast<std::size_t>(band)] = 1;
}

void BandList::fitLines(int width)
{
    if (width != fittedWidth_) fitted_ = 0;
    fittedWidth_ = width;
    for (; fitted_ < shapes_.size(); ++fitted_)
        if (auto* line = std::get_if<LineShape>(&shapes_[fitted_].geometry)) line->fitPattern(width);
}

void BandList::drawShape(const PixelBuffer& pixels, const SolidShape& shape, int bandTop, int bandBottom) const
{
    int fromRow = 0, toRow = 0;
    if (!rowsInBand(shape, bandTop, bandBottom, fromRow, toRow)) return;
    const RowKernels& rows = *rows_;
    if (const auto* line = std::get_if<LineShape>(&shape.geometry)) {
        drawLineRows(rows, pixels, *line, shape.colour, fromRow, toRow);
    } else if (const auto* circle = std::get_if<CircleShape>(&shape.geometry)) {
        drawCircleRows(rows, pixels, *circle, fromRow, toRow);
    } else if (const auto* rect = std::get_if<RectShape>(&shape.geometry)) {
        drawRectRows(rows, pixels, *rect, shape.colour, fromRow, toRow);
    } else if (const auto* image = std::get_if<ImageShape>(&shape.geometry)) {
        drawImageRows(rows, pixels, *image, fromRow, toRow);
    } else if (const auto* mask = std::get_if<MaskShape>(&shape.geometry)) {
        drawMaskRows(rows, pixels, *mask, fromRow, toRow);
    } else {
        fillRows(rows, pixels, shape.colour.pixel(), fromRow, toRow);
    }
}

void BandList::drawShapes(const PixelBuffer& pixels, int band, std::size_t from, const BandRecord* record) const
{
    const int bandTop = band * kBandRows;
    const int bandBottom = std::min(pixels.height, bandTop + kBandRows) - 1;
    if (record == nullptr) {
        for (std::size_t i = from; i < shapes_.size(); ++i) drawShape(pixels, shapes_[i], bandTop, bandBottom);
        return;
    }
    // The record lists the shapes that reach each band, in drawing order.
    const auto b = static_cast<std::size_t>(band);
    const std::uint32_t* listed = record->bandShapes_.data();
    for (std::uint32_t k = record->bandStart_[b]; k < record->bandStart_[b + 1]; ++k)
        if (listed[k] >= from) drawShape(pixels, shapes_[listed[k]], bandTop, bandBottom);
}

void BandList::drawBand(const PixelBuffer& pixels, int band, const BandRecord* record)
{
    drawShapes(pixels, band, drawn_[static_cast<std::size_t>(band)], record);
    drawn_[static_cast<std::size_t>(band)] = shapes_.size();
}

void BandList::drawBandWhole(const PixelBuffer& pixels, int band) const { drawShapes(pixels, band, 0, nullptr); }

void BandList::drawRowsForCairo(const PixelBuffer& pixels, double top, double bottom)
{
    if (pixels.height <= 0 || !(top <= bottom)) return;
    const int bands = bandsOf(pixels.height);
    const int first = std::max(0, floorInt(std::max(top, -1.0)) / kBandRows);
    const int last = std::min(bands - 1, ceilInt(std::min(bottom, pixels.height + 1.0)) / kBandRows);
    if (first > last) return;
    markCairo(first, last);
    if (shapes_.empty()) return;
    drawn_.resize(static_cast<std::size_t>(bands), 0);
    fitLines(pixels.width);
    for (int band = first; band <= last; ++band) drawBand(pixels, band, nullptr);
    settled_ = shapes_.size();
}

void BandList::drawAllForCairo(const PixelBuffer& pixels)
{
    cairoEverywhere_ = true;
    drawRowsForCairo(pixels, -1, pixels.height + 1.0);
}

std::shared_ptr<const BandRecord> BandList::record(int width, int height) const
{
    auto made = std::make_shared<BandRecord>();
    BandRecord& r = *made;
    r.width_ = width;
    r.height_ = height;
    const int bands = bandsOf(std::max(height, 0));
    // A band's pixels follow from its shapes when they begin with the frame's clear.
    const bool fromClear = !cairoEverywhere_ && startsWithClear();
    r.known_.assign(static_cast<std::size_t>(bands), fromClear ? 1 : 0);
    for (std::size_t band = 0; band < cairo_.size() && band < r.known_.size(); ++band)
        if (cairo_[band]) r.known_[band] = 0;
    r.keys_ = keys_;
    r.shapes_.reserve(shapes_.size());
    // Each band's shapes, counted first, then laid out band after band. A shape reaches a run of
    // bands: from the first to the last band its rows reach, every band between.
    std::vector<std::uint32_t> count(static_cast<std::size_t>(bands) + 1, 0);
    std::vector<std::pair<int, int>> reached(shapes_.size());
    const auto reaches = [&](const SolidShape& shape, int band) {
        int fromRow = 0, toRow = 0;
        return rowsInBand(shape, band * kBandRows, std::min(height, (band + 1) * kBandRows) - 1, fromRow, toRow);
    };
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const SolidShape& shape = shapes_[i];
        const int from = floorInt(std::max(shape.top, -1.0));
        const int to = ceilInt(std::min(shape.bottom, 1e9));
        r.shapes_.push_back({shape.key, shape.words, from, to});
        int first = std::max(0, from / kBandRows);
        int last = std::min(bands - 1, to / kBandRows);
        while (first <= last && !reaches(shape, first)) ++first;
        while (last >= first && !reaches(shape, last)) --last;
        reached[i] = {first, last};
        for (int band = first; band <= last; ++band) ++count[static_cast<std::size_t>(band) + 1];
        if (const auto* image = std::get_if<ImageShape>(&shape.geometry)) r.images_.push_back(image->image);
        if (const auto* mask = std::get_if<MaskShape>(&shape.geometry)) r.images_.push_back(mask->image);
    }
    for (std::size_t band = 1; band < count.size(); ++band) count[band] += count[band - 1];
    r.bandStart_ = count;
    r.bandShapes_.resize(count.back());
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        for (int band = reached[i].first; band <= reached[i].second; ++band)
            r.bandShapes_[count[static_cast<std::size_t>(band)]++] = static_cast<std::uint32_t>(i);
    return made;
}

int BandList::helpersFor(const PixelBuffer& pixels, int bandsDrawn, BandSharing sharing) const
{
    if (sharing == BandSharing::Never || bandsDrawn < 2) return 0;
    if (sharing == BandSharing::Always) return bandsDrawn - 1;
    const int bands = bandsOf(pixels.height);
    const double share = static_cast<double>(bandsDrawn) / bands;
    const double work = share * (work_ + (startsWithClear() ? kClearWorkPerPixel * pixels.width * pixels.height : 0));
    if (work < kWorkWorthSharing) return 0;
    return static_cast<int>(work / kWorkPerThread) - 1;
}

void BandList::drawInto(const PixelBuffer& pixels, BandSharing sharing, const std::vector<std::uint8_t>* which,
                        const BandRecord* record)
{
    lastHelpers_ = 0;
    if (!shapes_.empty() && pixels.height > 0) {
        const int bands = bandsOf(pixels.height);
        drawn_.resize(static_cast<std::size_t>(bands), 0);
        std::vector<int> chosen;
        chosen.reserve(static_cast<std::size_t>(bands));
        for (int band = 0; band < bands; ++band)
            if (which == nullptr || (static_cast<std::size_t>(band) < which->size() && (*which)[static_cast<std::size_t>(band)]))
                chosen.push_back(band);
        const int helping = std::min(helpersFor(pixels, static_cast<int>(chosen.size()), sharing),
                                     BandWorkers::available());
        lastHelpers_ = helping;
        fitLines(pixels.width);
        // A record of other shapes or of another size cannot say which shapes reach a band.
        if (record != nullptr && (record->shapes_.size() != shapes_.size() || record->width() != pixels.width ||
                                  record->height() != pixels.height))
            record = nullptr;
        if (helping > 0)
            BandWorkers::shared().run(static_cast<int>(chosen.size()),
                                      [&](int i) { drawBand(pixels, chosen[static_cast<std::size_t>(i)], record); }, helping);
        else
            for (const int band : chosen) drawBand(pixels, band, record);
    }
    discard();
    patterns_.endFrame();
}

}  // namespace platform::cairo
