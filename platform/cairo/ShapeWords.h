// How the band list writes a waiting shape's call as words: its kind, then the call's arguments
// exactly (doubles by their bits, colours by their floats' bits, images by their address), so that
// equal words draw equal pixels; and how the words read back.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/cairo/PixelBlend.h"

namespace platform::cairo::shapewords {

// What each call's words begin with. A disc with its rim keeps both calls' words, one after the
// other.
enum Kind : std::uint64_t { kLine = 1, kDisc, kRing, kRect, kFill, kImage, kMask };

// How many words a call of the kind has, its kind's included.
constexpr int wordsOf(std::uint64_t kind)
{
    switch (kind) {
    case kLine: return 8;    // kind, x0, y0, x1, y1, width, colour (two words)
    case kDisc: return 6;    // kind, cx, cy, radius, colour
    case kRing: return 7;    // kind, cx, cy, radius, width, colour
    case kRect: return 7;    // kind, left, top, right, bottom, colour
    case kFill: return 3;    // kind, colour
    case kImage: return 3;   // kind, image, (left, top)
    case kMask: return 4;    // kind, image, (left, top), source pixel
    default: return 0;
    }
}

inline std::uint64_t word(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint64_t word(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}
inline std::uint64_t word(const void* address)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
}
inline std::uint64_t redGreen(SolidColour c)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(c.r)) << 32) | std::bit_cast<std::uint32_t>(c.g);
}
inline std::uint64_t blueAlpha(SolidColour c)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(c.b)) << 32) | std::bit_cast<std::uint32_t>(c.a);
}

inline double number(std::uint64_t w) { return std::bit_cast<double>(w); }
inline int high(std::uint64_t w) { return static_cast<int>(static_cast<std::uint32_t>(w >> 32)); }
inline int low(std::uint64_t w) { return static_cast<int>(static_cast<std::uint32_t>(w)); }
inline SolidColour colour(std::uint64_t rg, std::uint64_t ba)
{
    const auto channel = [](std::uint64_t w, int shift) { return std::bit_cast<float>(static_cast<std::uint32_t>(w >> shift)); };
    return {channel(rg, 32), channel(rg, 0), channel(ba, 32), channel(ba, 0)};
}

}  // namespace platform::cairo::shapewords
