// Finds the band of rows in which two frames differ, from both ends, so that a small change costs
// little more than its own rows and an unchanged frame one pass over the pixels.
#include "platform/linux/ChangedRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::desktop {
namespace {

// The frames' colours few enough to keep a row of each.
constexpr std::size_t kMostColourRows = 8;

// The stride counts bytes, so the step is made on a byte pointer, and y is widened first so that
// the offset is not computed in int.
const std::uint32_t* rowAt(const RowImage& image, int y)
{
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(image.pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * image.strideBytes);
}

bool sameRow(const RowImage& a, const RowImage& b, int y, std::size_t rowBytes)
{
    // Only the visible pixels count; padding between rowBytes and the stride is ignored.
    return std::memcmp(rowAt(a, y), rowAt(b, y), rowBytes) == 0;
}

}  // namespace

// The result also covers the rows between the two: {2, 5} and {9, 10} give {2, 10}. An empty band
// is passed over so that its numbers cannot stretch the other.
RowBand RowBand::joined(const RowBand& other) const
{
    if (empty()) return other;
    if (other.empty()) return *this;
    return RowBand{std::min(first, other.first), std::max(end, other.end)};
}

// If only rows 3 and 6 of 10 differ, the scans stop at first = 3 and end = 7, and the band {3, 7}
// includes the equal rows 4 and 5.
RowBand changedRows(const RowImage& a, const RowImage& b, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    int first = 0;
    while (first < height && sameRow(a, b, first, rowBytes)) ++first;
    if (first == height) return {};
    int end = height;
    while (end - 1 > first && sameRow(a, b, end - 1, rowBytes)) --end;
    return RowBand{first, end};
}

RowBand ChangedBands::span() const
{
    return bands.empty() ? RowBand{} : RowBand{bands.front().first, bands.back().end};
}

ChangedBands ChangedBands::whole(int height)
{
    ChangedBands all;
    if (height > 0) all.bands.push_back(RowBand{0, height});
    return all;
}

ChangedBands ChangedBands::told(const FrameChanges& changes, int height)
{
    ChangedBands told;
    for (int i = 0; i < changes.count; ++i) {
        // Each span is cut to start no higher than the last band's end and to stop at height. With
        // height 5, {-2, 3} and {2, 6} become {0, 3} and {3, 5}. Spans must come top to bottom:
        // one wholly above the last end is dropped.
        const int first = std::max(changes.spans[i].first, told.bands.empty() ? 0 : told.bands.back().end);
        const int end = std::min(changes.spans[i].end, height);
        if (first >= end) continue;
        if (!told.bands.empty() && first - told.bands.back().end <= kJoinedGap)
            told.bands.back().end = end;
        else
            told.bands.push_back(RowBand{first, end});
    }
    told.limit();
    return told;
}

// Rows must be added in ascending order. A short run of unchanged rows is taken into the band
// rather than starting another.
void ChangedBands::add(int row)
{
    if (!bands.empty() && row - bands.back().end <= kJoinedGap)
        bands.back().end = row + 1;
    else
        bands.push_back(RowBand{row, row + 1});
}

// Joins the two neighbours with the smallest gap until at most kMost remain. From {0, 2}, {10,
// 12}, {13, 20} the gaps are 8 and 1, so the last two become {10, 20}. Bands only grow, so no
// changed row is lost.
void ChangedBands::limit()
{
    while (bands.size() > kMost) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i + 1 < bands.size(); ++i)
            if (bands[i + 1].first - bands[i].end < bands[nearest + 1].first - bands[nearest].end) nearest = i;
        bands[nearest].end = bands[nearest + 1].end;
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
    }
}

const std::uint32_t* ShownRows::rowOf(std::uint32_t colour, int width)
{
    for (auto& [kept, row] : colourRows_)
        if (kept == colour && row.size() == static_cast<std::size_t>(width)) return row.data();
    // Rows of a former width go first, or they would use up the places for colours.
    std::erase_if(colourRows_, [&](const auto& kept) { return kept.second.size() != static_cast<std::size_t>(width); });
    // Nothing is evicted when full: a further colour gets nullptr, and classify then calls its row
    // Mixed.
    if (colourRows_.size() >= kMostColourRows) return nullptr;
    colourRows_.emplace_back(colour, std::vector<std::uint32_t>(static_cast<std::size_t>(width), colour));
    return colourRows_.back().second.data();
}

// Needs a width of at least 1, which changed() ensures.
ShownRows::Row ShownRows::classify(const std::uint32_t* row, int width)
{
    // A row is of one colour when every pixel equals the next.
    const bool oneColour =
        std::memcmp(row, row + 1, static_cast<std::size_t>(width - 1) * sizeof(std::uint32_t)) == 0;
    if (oneColour && rowOf(row[0], width)) return Row{Row::Kind::OneColour, row[0]};
    return Row{Row::Kind::Mixed, 0};
}

// A row known to be of one colour is compared with the kept colour row, without reading the shown
// image. rows_ takes on the drawn frame here, so the caller must really show the rows reported.
ChangedBands ShownRows::changed(const RowImage& drawn, const RowImage& shown, int width, int height)
{
    ChangedBands changes;
    if (width <= 0 || height <= 0) return changes;
    if (rows_.size() != static_cast<std::size_t>(height)) rows_.assign(static_cast<std::size_t>(height), Row{});
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = 0; y < height; ++y) {
        Row& known = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* row = rowAt(drawn, y);
        const std::uint32_t* colourRow = known.kind == Row::Kind::OneColour ? rowOf(known.colour, width) : nullptr;
        const std::uint32_t* against = colourRow ? colourRow : rowAt(shown, y);
        const bool same = std::memcmp(row, against, rowBytes) == 0;
        if (!same) changes.add(y);
        // An equal row of known kind needs no new look; an equal but Unknown one can be classified
        // from the drawn pixels, since the shown ones are the same.
        if (!same || known.kind == Row::Kind::Unknown) known = classify(row, width);
    }
    changes.limit();
    return changes;
}

ChangedBands ShownRows::toSend(const FrameView& frame, const RowImage* shown)
{
    // Neither of these paths updates rows_, so what it says is forgotten; otherwise a later
    // changed() could compare with colours no longer on show.
    if (shown == nullptr || frame.changes.known) {
        forget();
        return shown == nullptr ? ChangedBands::whole(frame.height) : ChangedBands::told(frame.changes, frame.height);
    }
    return changed(RowImage{frame.pixels, frame.strideBytes}, *shown, frame.width, frame.height);
}

}  // namespace platform::desktop
