// Comparing two frames' records band by band.
#include "platform/cairo/BandRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/cairo/BandList.h"

namespace platform::cairo {

// Compares two frames' records to tell whether a band must come out with the same pixels, and if
// not, which of its rows may differ. Shapes are compared by their words, never by pixels, and in
// drawing order. Both comparisons need frames of one size and a band known in both; otherwise the
// band counts as different throughout.
int BandRecord::bandTop(int band) const { return band * BandList::kBandRows; }

int BandRecord::bandEnd(int band) const { return std::min(height_, (band + 1) * BandList::kBandRows); }

// The counts are compared first, which keeps memcmp within both shapes' words. The offsets may
// differ, since each record has its own keys.
bool BandRecord::sameShape(std::uint32_t mine, const BandRecord& other, std::uint32_t theirs) const
{
    const Shape& a = shapes_[mine];
    const Shape& b = other.shapes_[theirs];
    return a.words == b.words &&
           std::memcmp(keys_.data() + a.key, other.keys_.data() + b.key, a.words * sizeof(std::uint64_t)) == 0;
}

bool BandRecord::sameBand(int band, const BandRecord& other) const
{
    if (width_ != other.width_ || height_ != other.height_ || !known(band) || !other.known(band)) return false;
    const auto i = static_cast<std::size_t>(band);
    const std::uint32_t count = bandStart_[i + 1] - bandStart_[i];
    if (count != other.bandStart_[i + 1] - other.bandStart_[i]) return false;
    for (std::uint32_t k = 0; k < count; ++k)
        if (!sameShape(bandShapes_[bandStart_[i] + k], other, other.bandShapes_[other.bandStart_[i] + k])) return false;
    return true;
}

void BandRecord::differingRows(int band, const BandRecord& other, int& first, int& end) const
{
    first = bandTop(band);
    end = bandEnd(band);
    if (width_ != other.width_ || height_ != other.height_ || !known(band) || !other.known(band)) return;
    const auto i = static_cast<std::size_t>(band);
    const std::uint32_t* mine = bandShapes_.data() + bandStart_[i];
    const std::uint32_t* theirs = other.bandShapes_.data() + other.bandStart_[i];
    std::uint32_t mineCount = bandStart_[i + 1] - bandStart_[i];
    std::uint32_t theirCount = other.bandStart_[i + 1] - other.bandStart_[i];
    // The shapes both begin with and end with are shared; the ones between are not.
    std::uint32_t prefix = 0;
    while (prefix < mineCount && prefix < theirCount && sameShape(mine[prefix], other, theirs[prefix])) ++prefix;
    // Stopping at the prefix keeps a shape from being matched twice: A A against A leaves the
    // second A as a difference.
    while (mineCount > prefix && theirCount > prefix &&
           sameShape(mine[mineCount - 1], other, theirs[theirCount - 1])) {
        --mineCount;
        --theirCount;
    }
    // An empty range to start with: it stays empty unless a differing shape reaches into the band.
    int top = end, bottom = first - 1;
    const auto reach = [&](const Shape& shape) {
        top = std::min(top, std::max(first, shape.top));
        bottom = std::max(bottom, std::min(end - 1, shape.bottom));
    };
    // Rows of both frames count, since a moved shape changes those it left too: rows 40 to 45
    // before and 50 to 52 now give first 40, end 53.
    for (std::uint32_t k = prefix; k < mineCount; ++k) reach(shapes_[mine[k]]);
    for (std::uint32_t k = prefix; k < theirCount; ++k) reach(other.shapes_[theirs[k]]);
    if (top > bottom) {
        end = first;  // nothing differs
        return;
    }
    first = top;
    end = bottom + 1;
}

}  // namespace platform::cairo
