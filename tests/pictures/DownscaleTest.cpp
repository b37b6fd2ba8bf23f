// Cutting and shrinking an icon: every source pixel counts by the area it covers, alpha weighs colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tools/package/Downscale.h"

namespace {

using package::RgbaImage;

RgbaImage filled(int width, int height, std::array<std::uint8_t, 4> pixel)
{
    RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = pixel[i % 4];
    return image;
}

void set(RgbaImage& image, int x, int y, std::array<std::uint8_t, 4> pixel)
{
    for (int c = 0; c < 4; ++c)
        image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4 +
                   static_cast<std::size_t>(c)] = pixel[static_cast<std::size_t>(c)];
}

std::array<int, 4> at(const RgbaImage& image, int x, int y)
{
    std::array<int, 4> pixel{};
    for (int c = 0; c < 4; ++c)
        pixel[static_cast<std::size_t>(c)] =
            image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)];
    return pixel;
}

TEST(Downscale, CutsTheSquareAtItsPlaceAndKeepsItWhenTheSizeIsTheSame)
{
    RgbaImage source = filled(6, 4, {0, 0, 0, 255});
    set(source, 3, 1, {200, 100, 50, 255});
    const RgbaImage out = package::cropAndShrink(source, 2, 1, 3, 3);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 3);
    EXPECT_EQ(at(out, 1, 0), (std::array<int, 4>{200, 100, 50, 255}));
    EXPECT_EQ(at(out, 0, 0), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(at(out, 2, 2), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(Downscale, AveragesWholeBlocks)
{
    RgbaImage source = filled(4, 4, {0, 0, 0, 255});
    set(source, 0, 0, {255, 255, 255, 255});  // one white pixel of the top-left 2 x 2 block
    set(source, 2, 2, {100, 0, 0, 255});
    set(source, 3, 3, {100, 0, 0, 255});
    const RgbaImage out = package::cropAndShrink(source, 0, 0, 4, 2);
    EXPECT_EQ(at(out, 0, 0), (std::array<int, 4>{64, 64, 64, 255}));  // 255 / 4, rounded
    EXPECT_EQ(at(out, 1, 0), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(at(out, 1, 1), (std::array<int, 4>{50, 0, 0, 255}));
}

TEST(Downscale, SharesAPixelCutByTheGridByItsCoveredParts)
{
    // Three source pixels into two: the middle one counts half for each.
    RgbaImage source = filled(3, 3, {0, 0, 0, 255});
    for (int y = 0; y < 3; ++y) set(source, 1, y, {90, 90, 90, 255});
    for (int y = 0; y < 3; ++y) set(source, 2, y, {240, 240, 240, 255});
    const RgbaImage out = package::cropAndShrink(source, 0, 0, 3, 2);
    EXPECT_EQ(at(out, 0, 0)[0], 30);   // (1 * 0 + 0.5 * 90) / 1.5
    EXPECT_EQ(at(out, 1, 1)[0], 190);  // (0.5 * 90 + 1 * 240) / 1.5
}

TEST(Downscale, ColoursWeighByAlphaAndAlphaAverages)
{
    // The left column opaque orange, the right one transparent with a colour of its own.
    RgbaImage source = filled(2, 2, {9, 9, 9, 0});
    set(source, 0, 0, {200, 40, 0, 255});
    set(source, 0, 1, {200, 40, 0, 255});
    const RgbaImage out = package::cropAndShrink(source, 0, 0, 2, 1);
    // The transparent pixels' colour does not bleed in; half the area is covered.
    EXPECT_EQ(at(out, 0, 0), (std::array<int, 4>{200, 40, 0, 128}));
}

TEST(Downscale, RefusesASquareOutsideThePictureOrAGrowth)
{
    const RgbaImage source = filled(10, 8, {1, 2, 3, 255});
    EXPECT_EQ(package::cropAndShrink(source, 3, 0, 8, 4).width, 0);   // past the right edge
    EXPECT_EQ(package::cropAndShrink(source, 0, 1, 8, 4).width, 0);   // past the bottom
    EXPECT_EQ(package::cropAndShrink(source, -1, 0, 4, 2).width, 0);
    EXPECT_EQ(package::cropAndShrink(source, 0, 0, 4, 5).width, 0);   // larger than the square
    EXPECT_EQ(package::cropAndShrink(source, 0, 0, 4, 0).width, 0);
    EXPECT_EQ(package::cropAndShrink(source, 2, 0, 8, 8).width, 8);   // exactly fits
}

}  // namespace
