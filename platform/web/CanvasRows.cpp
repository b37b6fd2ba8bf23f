// The pixels' channels in the canvas's order, four pixels a step with WebAssembly's 128-bit
// vectors where the build has them.
#include "platform/web/CanvasRows.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace platform::web {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

void toCanvasRow(const std::uint32_t* from, int width, std::uint8_t* out)
{
    int x = 0;
#if defined(__wasm_simd128__)
    const v128_t opaque = wasm_i32x4_splat(static_cast<int>(kOpaque));
    for (; x + 4 <= width; x += 4) {
        const v128_t bgra = wasm_v128_load(from + x);
        // Each pixel's bytes B, G, R, A become R, G, B, A.
        const v128_t rgba = wasm_i8x16_shuffle(bgra, bgra, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + 4 * x, wasm_v128_or(rgba, opaque));
    }
#endif
    for (; x < width; ++x) {
        const std::uint32_t p = from[x];
        std::uint8_t* o = out + 4 * x;
        o[0] = static_cast<std::uint8_t>(p >> 16);
        o[1] = static_cast<std::uint8_t>(p >> 8);
        o[2] = static_cast<std::uint8_t>(p);
        o[3] = static_cast<std::uint8_t>(kOpaque >> 24);
    }
}

}  // namespace

void toCanvasRows(const std::uint32_t* pixels, int width, int strideBytes, int first, int end, std::uint8_t* out)
{
    const auto* base = reinterpret_cast<const std::uint8_t*>(pixels);
    for (int y = first; y < end; ++y)
        toCanvasRow(reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * strideBytes), width,
                    out + static_cast<std::ptrdiff_t>(y) * width * 4);
}

}  // namespace platform::web
