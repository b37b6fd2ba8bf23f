// Which rows of a frame differ from the frame shown before it: only those are sent to the display,
// and a frame equal to the last costs one comparison and nothing else.
#pragma once

#include <cstdint>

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

}  // namespace platform::desktop
