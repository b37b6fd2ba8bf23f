// A line's body rows made once as ready-to-blend pixels: away from its ends every row of a line
// covers the same pixels the same way, only shifted, so the coverage, the colour times it and the
// share of the old pixel that shows through are worked out once per sub-pixel position instead of
// once per row.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/cairo/RowKernels.h"
#include "platform/cairo/ShapeRows.h"

namespace platform::cairo {

class LinePattern {
public:
    // A row's covered pixels start where the middle line's crossing minus the half span falls
    // inside the first pixel; that offset is rounded to 1/kPhases of a pixel (at most 1/64 of a
    // pixel of placement, which moves a coverage by less than a 1/40).
    static constexpr int kPhases = 32;

    // The pattern of the body rows of a line with these sides (see LineShape::sides) in the
    // premultiplied colour. It is the same for every vector form.
    void make(const LineShape& sides, std::uint32_t colour);
    // Pixels a row of the pattern reaches from its first one, rounded up to eight: what must lie
    // inside the buffer for a row to be drawn by the pattern (the same rows for every form).
    int pixels() const { return pixels_; }
    // Blends one row whose first pixel is at `at`; `offset` (0 < offset <= 1) is how far that
    // pixel's left side lies right of the crossing minus the half span.
    void blendRow(const RowKernels& rows, std::uint32_t* at, double offset) const;
    // Blends the line's body rows [fromRow, toRow], all of whose pattern pixels lie inside the buffer.
    void blendRows(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, int fromRow, int toRow) const;
    // The rows of [fromRow, toRow] whose pattern pixels surely lie inside a buffer of this width;
    // false when there are none.
    bool rowsInside(const LineShape& line, int width, int& fromRow, int& toRow) const;

private:
    int pixels_ = 0;
    // How the lanes of a phase are laid out. Past its groups every pixel of every phase has no
    // coverage and is not blended.
    PatternGroups groups_{0, 0};
    std::ptrdiff_t phaseLanes_ = 0;  // lanes per phase
    // Per phase, per group of pixels, as the blend's 16-bit lanes take them: the colour's channels
    // times coverage for the pixels that unpack low (0, 1 of every four), then for those that
    // unpack high (2, 3), then 256 minus their alpha (once per channel) for the same two sets. A
    // group of eight is laid out for 256-bit registers, whose halves unpack apart: its pixels 0-3
    // are the low 128 bits of each of its four vectors, pixels 4-7 the high ones.
    std::vector<std::uint16_t> lanes_;
};

// Row patterns kept from frame to frame by what they depend on, as Direct2D keeps a geometry's
// realization: a trail keeps its direction, width and colour from launch to burst while its head
// moves on, so its pattern is made once.
class LinePatterns {
public:
    // The pattern for the line's body in the colour, made when there is none yet. Lines of one
    // kind (their direction to 2^-24, their half width as a float, their colour's pixel) share a
    // pattern, made from the kind alone: a line's pixels never depend on which line of its kind
    // came first.
    const LinePattern* find(const LineShape& line, const Blender& colour);
    // Called when every waiting line has been drawn: once many are kept, those no line of this
    // frame used are forgotten.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        std::int64_t ux, uy;  // the direction to 2^-24, far closer than a pattern can show
        std::uint64_t widthAndColour;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::unique_ptr<LinePattern> pattern;
        std::uint64_t lastFrame;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform::cairo
