// Text from the glyph images: the cell grid, blank cells, emphasis, edge skipping and numbers.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Draws strings and numbers and checks them cell by cell. With 24 text rows a character takes a 30
// x 30 square, so cell i of a string starting at pixel x begins at x + 30 i. Tests either count
// the ink in a cell or compare its pixels with the same character drawn another way, which avoids
// any stored reference image. The edge tests also use the target's count of cached images to tell
// which characters were drawn at all.
class Text : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        renderer->textRows = 24;  // 30 x 30 DIP cells on the 720-high target
        renderer->textColour = {1, 1, 1, 1};
    }

    // Starts inside out, so the first bright pixel sets all four sides. With no such pixel it
    // stays that way, with right below left.
    struct Box {
        int left = 100000, top = 100000, right = -1, bottom = -1;
        double centreX() const { return (left + right) / 2.0; }
        double centreY() const { return (top + bottom) / 2.0; }
    };
    // The bounding box of pixels brighter than half in any channel.
    Box inkBox(int x0, int y0, int x1, int y1)
    {
        Box box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = pixel(x, y);
                // The threshold leaves out faint antialiased edges, which would otherwise widen
                // the box by a pixel or so.
                if (std::max({red(p), green(p), blue(p)}) > 128) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        return box;
    }
    static constexpr int kCell = 30;
};

TEST_F(Text, PressEnterCoversElevenCellsWithTheSpaceEmpty)
{
    // The target is 1280 / 30 = 42.67 cells wide. Eleven cells leave 31.67, and half of that,
    // 15.83 cells, is 475 pixels.
    const float x = (42.666668f - 11) / 42.666668f * 0.5f;  // centred as the title screen does
    frame([&] { renderer->drawString(L"PRESS ENTER", x, 0.5f, false); });
    const int left = 475;  // x x 1280
    for (int i = 0; i < 11; ++i) {
        if (i == 5) {
            EXPECT_EQ(0, ink(left + i * kCell, 360, kCell)) << "the space is an empty cell";
        } else {
            EXPECT_GT(ink(left + i * kCell, 360, kCell), 20) << "cell " << i;
        }
    }
    EXPECT_EQ(0, ink(left - kCell, 360, kCell));
    EXPECT_EQ(0, ink(left + 11 * kCell, 360, kCell));
    // "ENTER" starts in the seventh cell: its E is the same image as the E of "PRESS".
    EXPECT_EQ(cell(left + 2 * kCell, 360, kCell), cell(left + 6 * kCell, 360, kCell));
    // The R of "PRESS" must differ from the E, which shows that the equality above is not met by
    // just any two cells.
    EXPECT_NE(cell(left + 1 * kCell, 360, kCell), cell(left + 6 * kCell, 360, kCell));
}

TEST_F(Text, CharactersWithoutImagesLeaveBlankCellsInPlace)
{
    // '-' (45) and '!' (33) lie below the first image's code 48, and 'b' (98) lies above the last
    // one, 90. Each still takes up its cell, so the C lands in cell 4, at x = 120.
    frame([&] { renderer->drawString(L"A-b!C", 0, 0, false); });
    EXPECT_GT(ink(0, 0, kCell), 20);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(0, ink(i * kCell, 0, kCell)) << "cell " << i;
    EXPECT_GT(ink(4 * kCell, 0, kCell), 20);
    const auto c = cell(4 * kCell, 0, kCell);
    frame([&] { renderer->drawString(L"C", 4.0f * kCell / 1280, 0, false); });
    EXPECT_EQ(c, cell(4 * kCell, 0, kCell)) << "the C keeps its place";
}

// Where wchar_t holds more than 16 bits, a character past U+FFFF has no image, whatever its low bits.
TEST_F(Text, CharactersAboveU16AreBlankCells)
{
    if (sizeof(wchar_t) == 2) GTEST_SKIP() << "a 16-bit wchar_t holds no such character";
    // The low 16 bits of these values are 'A', '0' or 'Z'. Cutting the code down to 16 bits before
    // the range check would draw that character instead of a blank.
    for (const std::uint32_t code : {0x10041u, 0x10030u, 0x1005Au, 0x7FFF0041u, 0xFFFF0041u}) {
        std::wstring text = L"A A";
        text[1] = static_cast<wchar_t>(code);
        frame([&] { renderer->drawString(text, 0, 0, false); });
        EXPECT_GT(ink(0, 0, kCell), 20);
        EXPECT_EQ(0, ink(kCell, 0, kCell)) << std::hex << "U+" << code;
        EXPECT_GT(ink(2 * kCell, 0, kCell), 20) << "the next character keeps its cell";
    }
}

TEST_F(Text, EmphasisIsTenPercentLargerAboutTheSameCentreInItsColour)
{
    renderer->textColour = {0, 1, 0, 1};
    renderer->emphasisColour = {1, 0, 0, 1};
    renderer->textRows = 4;  // big cells (180 DIPs) make the 10 % measurable
    frame([&] { renderer->drawString(L"H", 0.4f, 0.3f, false); });
    const Box plain = inkBox(0, 0, 1280, 720);
    // Two pixels in from the left edge lies within the H's left stem, past the blended border, so
    // the colour there is close to pure.
    EXPECT_GT(green(pixel(static_cast<int>(plain.left) + 2, static_cast<int>(plain.centreY()))), 120u);
    EXPECT_EQ(0u, red(pixel(static_cast<int>(plain.left) + 2, static_cast<int>(plain.centreY()))));

    frame([&] { renderer->drawString(L"H", 0.4f, 0.3f, true); });
    const Box big = inkBox(0, 0, 1280, 720);
    EXPECT_GT(red(pixel(static_cast<int>(big.left) + 2, static_cast<int>(big.centreY()))), 120u);
    EXPECT_EQ(0u, green(pixel(static_cast<int>(big.left) + 2, static_cast<int>(big.centreY()))));

    // The centre of the 180-DIP cell is (0.4 x 1280 + 90, 0.3 x 720 + 90) = (602, 306).
    const double grow = 1.1;
    // Growing about the centre moves a point at distance d from 602 to 1.1 d. Growing about the
    // cell's corner would shift everything by another 9 pixels (10 % of 90), far beyond the
    // tolerance.
    EXPECT_NEAR(602 + (plain.centreX() - 602) * grow, big.centreX(), 1.5);
    EXPECT_NEAR(306 + (plain.centreY() - 306) * grow, big.centreY(), 1.5);
    EXPECT_NEAR((plain.right - plain.left) * grow, big.right - big.left, 2.5);
    EXPECT_NEAR((plain.bottom - plain.top) * grow, big.bottom - big.top, 2.5);
}

TEST_F(Text, CellsLeftOfTheTargetAreSkippedAndTheStraddlingOneDrawn)
{
    // "012" from X = -45: the 0 lies wholly left, the 1 straddles the edge, the 2 is inside.
    frame([&] { renderer->drawString(L"012", -45.0f / 1280, 0.5f, false); });
    // The cells span -45 to -15, -15 to 15 and 15 to 45, so two images are expected, those of the
    // 1 and the 2.
    EXPECT_EQ(2u, platform::cairo::cachedImageCount(renderer->renderTarget)) << "the 0 was never drawn";
    const auto straddling = cell(0, 360, 15);
    frame([&] { renderer->drawString(L"012", 45.0f / 1280, 0.5f, false); });
    // Here the 1 spans 75 to 105, so its right half starts at 90. Both squares are 15 high and
    // compare the upper half of the cell.
    EXPECT_EQ(cell(90, 360, 15), straddling) << "the right half of the 1";
    EXPECT_GT(ink(90, 360, 15), 0);
}

TEST_F(Text, CellsRightOfTheTargetAreSkipped)
{
    // The cells start at 1235, 1265 and 1295: the 1 crosses the edge at 1280 and the 2 lies beyond
    // it.
    frame([&] { renderer->drawString(L"012", (1280.0f - 45) / 1280, 0.5f, false); });
    EXPECT_EQ(2u, platform::cairo::cachedImageCount(renderer->renderTarget)) << "the 2 was never drawn";
    EXPECT_GT(ink(1265, 360, 15), 0) << "the straddling 1 is drawn";
}

TEST_F(Text, StringStartingBeyondTheRightEdgeDrawsNothing)
{
    // 1.01 x 1280 = 1292.8, already past the edge for the first character.
    frame([&] { renderer->drawString(L"888", 1.01f, 0.5f, false); });
    EXPECT_EQ(0u, platform::cairo::cachedImageCount(renderer->renderTarget));
    frame([&] { renderer->drawString(L"", 0.5f, 0.5f, true); });
    EXPECT_EQ(0, ink(600, 340, 80));
}

TEST_F(Text, NumberIsRightAlignedInItsField)
{
    // Two digits in a field of seven leave five blank cells, so the 4 is in cell 5 and the 2 in
    // cell 6.
    frame([&] { renderer->drawNumber(42, 0, 0, 7); });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(0, ink(i * kCell, 0, kCell)) << "blank cell " << i;
    const auto four = cell(5 * kCell, 0, kCell);
    const auto two = cell(6 * kCell, 0, kCell);
    frame([&] { renderer->drawString(L"42", 5.0f * kCell / 1280, 0, false); });
    EXPECT_EQ(four, cell(5 * kCell, 0, kCell));
    EXPECT_EQ(two, cell(6 * kCell, 0, kCell));
}

class NumberCap : public Text, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(NumberCap, ValuesAboveTheMaximumDrawTheMaximum)
{
    frame([&] { renderer->drawNumber(GetParam(), 0, 0, 7); });
    // The square is 210 pixels a side, enough to take in all seven cells in one comparison.
    const auto capped = cell(0, 0, 7 * kCell);
    frame([&] { renderer->drawString(L"9999999", 0, 0, false); });
    EXPECT_EQ(capped, cell(0, 0, 7 * kCell));
}

// The first value is one above 9999999, the largest a field of seven can show; the last is the
// largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Values, NumberCap, testing::Values(10000000u, 12345678u, 4294967295u));

TEST_F(Text, FieldWiderThanTheBufferIsDrawnNineWide)
{
    frame([&] { renderer->drawNumber(42, 0, 0, 12); });
    // Twelve is cut to nine: seven blanks, then the digits in cells 7 and 8. An uncut field would
    // put them in cells 10 and 11.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(0, ink(i * kCell, 0, kCell)) << "blank cell " << i;
    EXPECT_GT(ink(7 * kCell, 0, kCell), 20);
    EXPECT_GT(ink(8 * kCell, 0, kCell), 20);
    EXPECT_EQ(0, ink(9 * kCell, 0, kCell));
    frame([&] { renderer->drawNumber(42, 0, 0, -5); });  // a negative width pads on the right
    EXPECT_GT(ink(0, 0, kCell), 20);
    EXPECT_GT(ink(kCell, 0, kCell), 20);
}

}  // namespace
}  // namespace rendertest
