// A kept image that the band rasteriser draws: a cached glyph (ARGB32, premultiplied) or a
// cached path fill's coverage (A8), with the columns each row holds anything in, so that the
// empty corners of a glyph cost nothing.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace platform::cairo {

class BandImage {
public:
    // Takes over the reference to a finished image surface.
    explicit BandImage(cairo_surface_t* surface);
    ~BandImage() { cairo_surface_destroy(surface_); }
    BandImage(const BandImage&) = delete;
    BandImage& operator=(const BandImage&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    bool coverageOnly() const { return coverageOnly_; }  // A8
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* row(int y) const { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    // The first and last column of row y that hold anything (first > last for an empty row).
    int first(int y) const { return extents_[kPerRow * static_cast<std::size_t>(y)]; }
    int last(int y) const { return extents_[kPerRow * static_cast<std::size_t>(y) + 1]; }
    // The longest run of row y that is wholly covered (coverage 255, or opaque pixels), as its
    // first and last column; first > last when there is none.
    int solidFirst(int y) const { return extents_[kPerRow * static_cast<std::size_t>(y) + 2]; }
    int solidLast(int y) const { return extents_[kPerRow * static_cast<std::size_t>(y) + 3]; }
    // Row y's pixels (or coverage bytes) followed by kPadding empty ones, so that the band
    // rasteriser may read whole groups of pixels past the row's last.
    static constexpr int kPadding = 8;
    const std::uint8_t* paddedRow(int y) const { return padded_.data() + static_cast<std::ptrdiff_t>(y) * paddedStride_; }

private:
    cairo_surface_t* surface_;
    bool coverageOnly_;
    int width_;
    int height_;
    int stride_;
    const std::uint8_t* data_;
    static constexpr std::size_t kPerRow = 4;
    std::vector<int> extents_;
    std::ptrdiff_t paddedStride_;
    std::vector<std::uint8_t> padded_;
};

}  // namespace platform::cairo
