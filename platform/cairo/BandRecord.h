// What a frame drew, band of rows by band, told exactly: each band's shapes as the words of the
// calls that made them. A later frame is found equal to it band by band without reading a pixel,
// so that bands that would come out the same are neither drawn nor sent to the display again.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/cairo/BandImage.h"

namespace platform::cairo {

class BandRecord {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int bands() const { return static_cast<int>(bandStart_.size()) - 1; }
    // Whether the band's pixels follow from its shapes alone: they begin with the frame's clear
    // and nothing was drawn there through Cairo.
    bool known(int band) const { return known_[static_cast<std::size_t>(band)] != 0; }
    // Whether the band draws the same pixels in both frames: both known, of one size, and the
    // same shapes in the same order.
    bool sameBand(int band, const BandRecord& other) const;
    // The rows of the band that can differ between the two frames, [first, end): where the
    // shapes the two bands do not share reach (a pixel that none of them covers meets the same
    // shapes in the same order in both). The whole band unless both are known and of one size.
    void differingRows(int band, const BandRecord& other, int& first, int& end) const;
    // The band's rows, [first, end).
    int bandTop(int band) const;
    int bandEnd(int band) const;

    // The shapes in drawing order, each as the words of the calls that made it (see
    // ShapeWords.h), and the images the words name by their address.
    std::size_t shapeCount() const { return shapes_.size(); }
    std::span<const std::uint64_t> shapeWords(std::size_t shape) const
    {
        return {keys_.data() + shapes_[shape].key, shapes_[shape].words};
    }
    const std::vector<std::shared_ptr<const BandImage>>& images() const { return images_; }

private:
    friend class BandList;

    // One shape: its words and the rows it can touch.
    struct Shape {
        std::uint32_t key;
        std::uint32_t words;
        int top;
        int bottom;
    };
    bool sameShape(std::uint32_t mine, const BandRecord& other, std::uint32_t theirs) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<Shape> shapes_;
    std::vector<std::uint32_t> bandShapes_;  // per band, its shapes in drawing order
    std::vector<std::uint32_t> bandStart_;   // where each band's shapes begin in bandShapes_, and the end
    std::vector<std::uint8_t> known_;
    // The images the words name by their address, held so that no other image takes it meanwhile.
    std::vector<std::shared_ptr<const BandImage>> images_;
};

}  // namespace platform::cairo
