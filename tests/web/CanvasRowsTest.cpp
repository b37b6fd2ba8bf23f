// A frame's rows reach the canvas as R, G, B, A bytes, opaque, only the rows asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/web/CanvasRows.h"

namespace {

TEST(CanvasRows, ReordersTheChannelsOfTheRowsAskedForAndMakesThemOpaque)
{
    // Seven pixels a row (the four-pixel steps and the rest), rows padded to nine pixels.
    constexpr int kWidth = 7;
    constexpr int kHeight = 4;
    constexpr int kStridePixels = 9;
    std::vector<std::uint32_t> frame(kStridePixels * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0x80000000u | static_cast<std::uint32_t>(i * 0x010203u);  // half-covered, as drawn
    std::vector<std::uint8_t> out(kWidth * kHeight * 4, 0x5A);
    platform::web::toCanvasRows(frame.data(), kWidth, kStridePixels * 4, 1, 3, out.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* o = &out[(y * kWidth + x) * 4];
            if (y < 1 || y >= 3) {
                EXPECT_EQ(o[0], 0x5A) << "row " << y << " was not asked for";
                continue;
            }
            const std::uint32_t p = frame[y * kStridePixels + x];
            EXPECT_EQ(o[0], (p >> 16) & 0xFF) << x << "," << y;
            EXPECT_EQ(o[1], (p >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(o[2], p & 0xFF) << x << "," << y;
            EXPECT_EQ(o[3], 0xFF) << x << "," << y;
        }
    }
}

}  // namespace
