// Only the rows that changed since the last frame are sent: those the frame's render target tells,
// or else the band from the first to the last differing row, nothing for an equal frame, whatever
// lies in the padding beyond a row's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/linux/ChangedRows.h"
#include "tests/support/CaseName.h"

namespace {

using platform::desktop::changedRows;
using platform::desktop::RowBand;
using platform::desktop::RowImage;
using platform::desktop::ShownRows;

// Compares small images of known content and checks which rows are reported as changed. The plain
// comparison, changedRows, is tested first and then serves as the reference for ShownRows, which
// carries knowledge from one frame to the next and so must be given the frames in order. The last
// tests cover frames whose render target tells the changed rows itself. Bands are half-open
// throughout: row 20 alone is {20, 21}.
constexpr int kWidth = 64;
constexpr int kHeight = 36;

// The stride counts pixels, and view() turns it into bytes. A stride above kWidth leaves padding
// at the end of each row. The view only points into the vector, so the image must outlive it.
struct Image {
    int stridePixels;
    std::vector<std::uint32_t> pixels;
    explicit Image(int stride = kWidth, std::uint32_t fill = 0xFF000000u)
        : stridePixels(stride), pixels(static_cast<std::size_t>(stride) * kHeight, fill)
    {
    }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * stridePixels + x]; }
    RowImage view() const { return RowImage{pixels.data(), stridePixels * 4}; }
};

struct Change {
    const char* what;
    std::vector<std::pair<int, int>> touched;  // pixels (x, y) made different
    RowBand expected;
};

class ChangedRowsTable : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedRowsTable, FindsTheBandOfChangedRows)
{
    const Image shown;
    Image next;
    for (const auto& [x, y] : GetParam().touched) next.at(x, y) = 0xFFFF0000u;
    EXPECT_EQ(changedRows(next.view(), shown.view(), kWidth, kHeight), GetParam().expected) << GetParam().what;
}

// The third argument is the band from the first touched row to one past the last: rows 2 and 30
// give {2, 31}, with the equal rows between them included.
INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedRowsTable,
    ::testing::Values(Change{"an equal frame", {}, RowBand{}},
                      Change{"one pixel", {{10, 20}}, RowBand{20, 21}},
                      Change{"the first row's last pixel", {{kWidth - 1, 0}}, RowBand{0, 1}},
                      Change{"the last row's first pixel", {{0, kHeight - 1}}, RowBand{kHeight - 1, kHeight}},
                      Change{"two rows far apart", {{3, 2}, {60, 30}}, RowBand{2, 31}},
                      Change{"every row", {{0, 0}, {kWidth - 1, kHeight - 1}}, RowBand{0, kHeight}}));

TEST(ChangedRows, PaddingBeyondTheRowsIsNotPartOfTheFrame)
{
    // The two strides differ, 72 and 67 pixels, so each image has to be stepped through by its
    // own.
    Image shown(kWidth + 8, 0xFF000000u);
    Image next(kWidth + 3, 0xFF000000u);
    // Column 65 lies beyond the 64 pixels of the frame but within the stride of 67, so only
    // padding differs.
    for (int y = 0; y < kHeight; ++y) next.at(kWidth + 1, y) = 0x12345678u;
    EXPECT_TRUE(changedRows(next.view(), shown.view(), kWidth, kHeight).empty());
    next.at(5, 7) = 0xFFFFFFFFu;
    EXPECT_EQ(changedRows(next.view(), shown.view(), kWidth, kHeight), (RowBand{7, 8}));
}

TEST(ChangedRows, AnEmptyFrameHasNoRows)
{
    const Image a;
    EXPECT_TRUE(changedRows(a.view(), a.view(), 0, kHeight).empty());
    EXPECT_TRUE(changedRows(a.view(), a.view(), kWidth, 0).empty());
}

// A gap between two bands becomes part of the joined one, while an empty band adds nothing and
// must not stretch the other.
TEST(RowBand, JoiningKeepsBothBands)
{
    EXPECT_EQ((RowBand{2, 5}.joined(RowBand{8, 9})), (RowBand{2, 9}));
    EXPECT_EQ((RowBand{}.joined(RowBand{8, 9})), (RowBand{8, 9}));
    EXPECT_EQ((RowBand{3, 4}.joined(RowBand{})), (RowBand{3, 4}));
    EXPECT_EQ((RowBand{3, 4}).rows(), 1);
    EXPECT_EQ(RowBand{}.rows(), 0);
}

// A window's frames one after another, as a game draws them: mostly its background colour, a few
// rows with something on them that comes, changes and goes, and now and then a new background.
TEST(ShownRows, FindsTheSameBandAsAFullComparisonFrameAfterFrame)
{
    // The fixed seed gives the same frames on every run, so a failing frame number can be
    // reproduced.
    std::mt19937 random(12345);
    ShownRows shownRows;
    Image shown;
    std::uint32_t background = 0xFF000000u;
    for (int frame = 0; frame < 400; ++frame) {
        Image drawn = shown;
        // Kind 0 changes nothing, and neither does kind 5 nine times in ten, so equal frames come
        // up often.
        const int kind = static_cast<int>(random() % 6);
        // Flipping the colour bits always makes the pixel differ and leaves its alpha as it was.
        if (kind == 1 || kind == 2) drawn.at(static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight)) ^= 0x00FFFFFFu;
        if (kind == 3) {  // a row back to the background
            const int y = static_cast<int>(random() % kHeight);
            for (int x = 0; x < kWidth; ++x) drawn.at(x, y) = background;
        }
        if (kind == 4) {  // a row of another single colour
            const int y = static_cast<int>(random() % kHeight);
            for (int x = 0; x < kWidth; ++x) drawn.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(random() % 12);
        }
        if (kind == 5 && random() % 10 == 0) {  // a whole new background
            background = 0xFF000000u | static_cast<std::uint32_t>(random() % 3) << 8;
            drawn = Image(kWidth, background);
        }
        // The stateless comparison reads both images in full and gives the answer that ShownRows
        // must match.
        const RowBand expected = changedRows(drawn.view(), shown.view(), kWidth, kHeight);
        const auto changes = shownRows.changed(drawn.view(), shown.view(), kWidth, kHeight);
        ASSERT_EQ(changes.span(), expected) << "frame " << frame;
        // The test runs one way only: a changed row must lie in a band, but a band may also hold
        // unchanged rows, since near changes are sent together.
        for (int y = 0; y < kHeight; ++y) {
            // Each row is compared as an image one row high, which tells whether that row alone
            // changed.
            const bool rowChanged = !changedRows(RowImage{&drawn.at(0, y), kWidth * 4}, RowImage{&shown.at(0, y), kWidth * 4},
                                                 kWidth, 1)
                                         .empty();
            const bool inABand = std::any_of(changes.bands.begin(), changes.bands.end(),
                                             [y](const RowBand& b) { return y >= b.first && y < b.end; });
            if (rowChanged) {
                ASSERT_TRUE(inABand) << "frame " << frame << ", row " << y;
            }
        }
        // The frame just drawn is the shown one next time. ShownRows relies on this, as it
        // remembers rows between calls.
        shown = drawn;
    }
}

TEST(ShownRows, ForgettingComparesWithTheShownImageAgain)
{
    ShownRows shownRows;
    Image black;
    EXPECT_TRUE(shownRows.changed(black.view(), black.view(), kWidth, kHeight).empty());
    // The shown image was replaced behind the comparison's back: told so, it compares anew.
    Image grey(kWidth, 0xFF808080u);
    shownRows.forget();
    EXPECT_EQ(shownRows.changed(black.view(), grey.view(), kWidth, kHeight).span(), (RowBand{0, kHeight}));
}

TEST(ShownRows, RowsFarApartAreSentApartAndNearOnesTogether)
{
    ShownRows shownRows;
    const Image shown;
    // This first call lets ShownRows get to know the shown frame before the one under test.
    shownRows.changed(shown.view(), shown.view(), kWidth, kHeight);
    Image drawn;
    // Rows 3 and 4 are sent along, giving {2, 6}, while the 24 rows between 6 and 30 keep the last
    // band apart.
    drawn.at(1, 2) = drawn.at(1, 5) = drawn.at(1, 30) = 0xFFFFFFFFu;  // 2 and 5 are 2 rows apart
    const auto changes = shownRows.changed(drawn.view(), shown.view(), kWidth, kHeight);
    EXPECT_EQ(changes.bands, (std::vector<RowBand>{RowBand{2, 6}, RowBand{30, 31}}));
}

TEST(ChangedBands, TheNearestAreJoinedBeyondTheMost)
{
    platform::desktop::ChangedBands changes;
    // Between 180 and 190 lie 9 rows, between the others at least 19. None is close enough to be
    // joined on adding, hence the 20 bands before limit().
    for (int i = 0; i < 20; ++i) changes.add(i == 10 ? 190 : i * 20);  // 190 lies nearest to 180
    ASSERT_EQ(changes.bands.size(), 20u);
    changes.limit();
    ASSERT_EQ(changes.bands.size(), platform::desktop::ChangedBands::kMost);
    // Joining may add rows but must lose none: the span still runs from row 0 to row 380.
    EXPECT_EQ(changes.span(), (RowBand{0, 381}));
    EXPECT_TRUE(std::any_of(changes.bands.begin(), changes.bands.end(),
                            [](const RowBand& b) { return b.first == 180 && b.end == 191; }));
}

struct Told {
    const char* what;
    std::vector<platform::RowSpan> spans;
    std::vector<RowBand> sent;
};

class ToldRows : public ::testing::TestWithParam<Told> {};

TEST_P(ToldRows, AreSentAsTheTargetSaysJoinedWhereNear)
{
    const auto& spans = GetParam().spans;
    // The flag says that the target knows its changes. The spans are only pointed to, so the
    // vector must stay alive during the call.
    const platform::FrameChanges changes{true, spans.data(), static_cast<int>(spans.size())};
    EXPECT_EQ(platform::desktop::ChangedBands::told(changes, kHeight).bands, GetParam().sent) << GetParam().what;
}

// Eight rows between 4 and 12 are few enough to join, sixteen between 4 and 20 are not. An end of
// 50 is cut to the frame's 36 rows. In the overlapping case {6, 8} lies inside {2, 10} and must
// not pull the end back to 8 before {8, 12} moves it to 12.
INSTANTIATE_TEST_SUITE_P(
    Frames, ToldRows,
    ::testing::Values(Told{"none", {}, {}}, Told{"far apart", {{2, 4}, {20, 22}}, {RowBand{2, 4}, RowBand{20, 22}}},
                      Told{"near", {{2, 4}, {12, 14}}, {RowBand{2, 14}}},
                      Told{"beyond the frame", {{30, 50}}, {RowBand{30, kHeight}}},
                      Told{"overlapping", {{2, 10}, {6, 8}, {8, 12}}, {RowBand{2, 12}}}),
    testcase::ByWhat{});

TEST(ShownRows, RowsToldAreSentWithoutLookingAtThePixels)
{
    ShownRows shownRows;
    const Image shown;
    Image drawn;
    drawn.at(1, 30) = 0xFFFFFFFFu;  // a change the target does not tell: it is not looked for
    const platform::RowSpan told{5, 7};
    platform::FrameView frame{drawn.pixels.data(), kWidth, kHeight, kWidth * 4, {true, &told, 1}};
    const RowImage shownView = shown.view();
    EXPECT_EQ(shownRows.toSend(frame, &shownView).bands, (std::vector<RowBand>{RowBand{5, 7}}));
    // Without the shown frame every row goes; without the target's word the pixels are compared.
    EXPECT_EQ(shownRows.toSend(frame, nullptr).bands, (std::vector<RowBand>{RowBand{0, kHeight}}));
    // Empty changes mean that the target tells nothing, so the difference in row 30 is now found.
    frame.changes = {};
    EXPECT_EQ(shownRows.toSend(frame, &shownView).bands, (std::vector<RowBand>{RowBand{30, 31}}));
}

}  // namespace
