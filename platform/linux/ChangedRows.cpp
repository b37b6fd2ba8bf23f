// Finds the band of rows in which two frames differ, from both ends, so that a small change costs
// little more than its own rows and an unchanged frame one pass over the pixels.
#include "platform/linux/ChangedRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::desktop {
namespace {

bool sameRow(const RowImage& a, const RowImage& b, int y, std::size_t rowBytes)
{
    const auto* rowA = reinterpret_cast<const unsigned char*>(a.pixels) + static_cast<std::ptrdiff_t>(y) * a.strideBytes;
    const auto* rowB = reinterpret_cast<const unsigned char*>(b.pixels) + static_cast<std::ptrdiff_t>(y) * b.strideBytes;
    return std::memcmp(rowA, rowB, rowBytes) == 0;
}

}  // namespace

RowBand RowBand::joined(const RowBand& other) const
{
    if (empty()) return other;
    if (other.empty()) return *this;
    return RowBand{std::min(first, other.first), std::max(end, other.end)};
}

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

}  // namespace platform::desktop
