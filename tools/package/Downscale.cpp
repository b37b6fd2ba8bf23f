// Area-weighted shrinking: output pixel o covers source span [o*side/size, (o+1)*side/size).
#include "tools/package/Downscale.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace package {
namespace {

// For one axis: each output pixel's source pixels and the length each contributes, in units of
// 1/size of a source pixel (so the lengths are whole numbers and add up to `side`).
struct Span {
    int first = 0;
    std::vector<std::int64_t> weights;
};

std::vector<Span> spans(int side, int size)
{
    std::vector<Span> result(static_cast<std::size_t>(size));
    for (int o = 0; o < size; ++o) {
        // In units of 1/size of a source pixel, the output pixel covers [o*side, (o+1)*side).
        const std::int64_t begin = std::int64_t{o} * side;
        const std::int64_t end = begin + side;
        Span& span = result[static_cast<std::size_t>(o)];
        span.first = static_cast<int>(begin / size);
        for (std::int64_t s = span.first; s * size < end; ++s) {
            const std::int64_t from = std::max(begin, s * size);
            const std::int64_t to = std::min(end, (s + 1) * size);
            span.weights.push_back(to - from);
        }
    }
    return result;
}

}  // namespace

RgbaImage cropAndShrink(const RgbaImage& source, int left, int top, int side, int size)
{
    if (size <= 0 || side < size || left < 0 || top < 0 || left + side > source.width ||
        top + side > source.height ||
        source.rgba.size() != static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 4)
        return {};
    const std::vector<Span> axis = spans(side, size);
    // Every output pixel weighs side * side units squared in all.
    const std::int64_t total = std::int64_t{side} * side;

    RgbaImage out;
    out.width = size;
    out.height = size;
    out.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int oy = 0; oy < size; ++oy) {
        const Span& rowSpan = axis[static_cast<std::size_t>(oy)];
        for (int ox = 0; ox < size; ++ox) {
            const Span& columnSpan = axis[static_cast<std::size_t>(ox)];
            // Alpha-weighted colour sums and the alpha sum.
            std::array<std::int64_t, 3> colour{};
            std::int64_t alpha = 0;
            for (std::size_t j = 0; j < rowSpan.weights.size(); ++j) {
                const int y = top + rowSpan.first + static_cast<int>(j);
                for (std::size_t i = 0; i < columnSpan.weights.size(); ++i) {
                    const int x = left + columnSpan.first + static_cast<int>(i);
                    const std::uint8_t* p =
                        &source.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                                      static_cast<std::size_t>(x)) * 4];
                    const std::int64_t w = rowSpan.weights[j] * columnSpan.weights[i] * p[3];
                    for (int c = 0; c < 3; ++c) colour[static_cast<std::size_t>(c)] += w * p[c];
                    alpha += w;
                }
            }
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                                         static_cast<std::size_t>(ox)) * 4];
            for (int c = 0; c < 3; ++c)
                q[c] = alpha == 0 ? 0 : static_cast<std::uint8_t>((colour[static_cast<std::size_t>(c)] + alpha / 2) / alpha);
            q[3] = static_cast<std::uint8_t>((alpha + total / 2) / total);
        }
    }
    return out;
}

}  // namespace package
