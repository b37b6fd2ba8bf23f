// Which rows of a frame differ from the frame shown before it: only those are sent to the display,
// and a frame equal to the last costs one comparison and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/WindowSystem.h"

namespace platform::desktop {

// A band of rows [first, end); empty when first == end.
struct RowBand {
    int first = 0;
    int end = 0;

    bool empty() const { return first >= end; }
    int rows() const { return empty() ? 0 : end - first; }
    // The smallest band holding both.
    RowBand joined(const RowBand& other) const;
    bool operator==(const RowBand&) const = default;
};

// Two images of the same size (width pixels of 32 bits, rows their own strides apart).
struct RowImage {
    const std::uint32_t* pixels;
    int strideBytes;
};

// The band from the first to the last row in which the images differ; empty when they are equal.
RowBand changedRows(const RowImage& a, const RowImage& b, int width, int height);

// The changed rows of a frame as a few bands, top to bottom, none touching the next; empty when
// nothing changed. Bands a few rows apart are sent as one: a request costs more than a few rows.
struct ChangedBands {
    static constexpr int kJoinedGap = 8;      // rows between two bands that are sent with them
    static constexpr std::size_t kMost = 16;  // bands at most; the nearest are joined beyond

    std::vector<RowBand> bands;

    bool empty() const { return bands.empty(); }
    // From the first band's first row to the last band's end.
    RowBand span() const;
    // Every row of the frame.
    static ChangedBands whole(int height);
    // The rows the frame's render target says changed (known changes), joined and limited as those
    // found by comparing are; spans reaching outside the frame's rows are cut to them.
    static ChangedBands told(const FrameChanges& changes, int height);
    // Adds a changed row below those added so far.
    void add(int row);
    // Joins the nearest bands until at most kMost are left.
    void limit();
};

// The same band, for a window's frames one after another, with less of the shown frame read: the
// rows of the shown frame that are all one colour (most of a game's frame: its background) are
// remembered, and a new row is checked against that colour, which stays in the processor's cache,
// instead of against the shown frame, which does not.
class ShownRows {
public:
    // The rows in which the drawn frame differs from the shown image, which must be the frame
    // given to the last call (or anything, after forget()). The drawn frame is then taken to be
    // shown, whether the caller shows it or keeps the shown image as it is.
    ChangedBands changed(const RowImage& drawn, const RowImage& shown, int width, int height);
    // Nothing is known of the shown image any more (it was remade, or holds something else).
    void forget() { rows_.clear(); }
    // The rows of a frame to send to the display: every row when the shown image is not the frame
    // shown last, of the frame's size (null), the rows the frame's target told when it knows them
    // (nothing is read), else those found by comparing with the shown image.
    ChangedBands toSend(const FrameView& frame, const RowImage* shown);

private:
    struct Row {
        enum class Kind : std::uint8_t { Unknown, OneColour, Mixed } kind = Kind::Unknown;
        std::uint32_t colour = 0;
    };
    // A row of width pixels of this colour, to compare rows with; null when too many colours are kept.
    const std::uint32_t* rowOf(std::uint32_t colour, int width);
    Row classify(const std::uint32_t* row, int width);

    std::vector<Row> rows_;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> colourRows_;
};

}  // namespace platform::desktop
