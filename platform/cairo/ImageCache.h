// Finished effect-graph results kept per render target, keyed by what produced them, as Direct2D
// keeps effect output between frames: a glyph tinted and scaled once is then only blended. Path
// fills' coverage is kept the same way, in a cache of its own.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/cairo/BandImage.h"

namespace platform::cairo {

// Words that name one result: the graph's inputs and properties, the device scale and the
// sub-pixel phase at which it was resampled.
struct ImageKey {
    static constexpr int kRoom = 12;
    std::array<std::uint64_t, kRoom> words{};
    int count = 0;

    bool operator==(const ImageKey& other) const
    {
        if (count != other.count) return false;
        for (int i = 0; i < count; ++i)
            if (words[i] != other.words[i]) return false;
        return true;
    }
};

struct ImageKeyHash {
    std::size_t operator()(const ImageKey& key) const
    {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the words
        for (int i = 0; i < key.count; ++i) {
            h ^= key.words[i];
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A resampled result in device pixels; its pixel (margin, margin) lies on the image's origin.
// A rasterised shape's coverage (A8) lies with its pixel (0, 0) at (left, top) from the pixel
// its geometry's origin falls in.
// Frames that still wait to be drawn share the image, so emptying the cache never pulls it from
// under them.
struct CachedImage {
    std::shared_ptr<const BandImage> image;
    int margin = 0;
    int left = 0;
    int top = 0;
};

class ImageCache {
public:
    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    const CachedImage* find(const ImageKey& key) const
    {
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // The cache is emptied when it grows past its bound, so an animation of ever-new inputs
    // cannot make it grow without limit.
    const CachedImage* insert(const ImageKey& key, CachedImage image)
    {
        if (entries_.size() >= kMaxEntries) clear();
        return &entries_.emplace(key, std::move(image)).first->second;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::size_t kMaxEntries = 4096;
    std::unordered_map<ImageKey, CachedImage, ImageKeyHash> entries_;
};

}  // namespace platform::cairo
