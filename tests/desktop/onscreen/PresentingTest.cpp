// Presenting on a real (virtual) X server: the game draws straight into what the server reads, in
// two images that take turns; a frame equal to the last sends nothing, changed rows only themselves;
// a window whose pixels were lost gets the whole frame again.
#include "OnScreenFixture.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace onscreen;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class Presenting : public OnScreen {
protected:
    void SetUp() override
    {
        OnScreen::SetUp();
        int error = 0, major = 1, minor = 1;
        ASSERT_TRUE(XDamageQueryExtension(x.get(), &damageEvent, &error));
        ASSERT_TRUE(XDamageQueryVersion(x.get(), &major, &minor));
        damage = XDamageCreate(x.get(), xwindow, XDamageReportRawRectangles);
        XSync(x.get(), False);
    }
    void TearDown() override
    {
        XDamageDestroy(x.get(), damage);
        XSync(x.get(), False);  // before the window goes, taking the damage object with it
        OnScreen::TearDown();
    }

    // A frame drawn where the backend says, filled with one colour but for a white row, presented
    // with the rows it tells changed (or without a word on them).
    HRESULT drawAndPresent(std::uint32_t argb, std::uint32_t** where = nullptr, int whiteRow = -1,
                           platform::FrameChanges told = {})
    {
        const platform::FrameStart start = platform::windowSystem().beginFrame(hwnd, kWidth, kHeight);
        EXPECT_TRUE(start.draw);
        if (!start.pixels) return E_POINTER;
        for (int y = 0; y < kHeight; ++y)
            std::fill_n(start.pixels + static_cast<std::ptrdiff_t>(y) * (start.strideBytes / 4), kWidth,
                        y == whiteRow ? 0xFFFFFFFFu : argb);
        if (where) *where = start.pixels;
        return platform::windowSystem().present(hwnd,
                                                platform::FrameView{start.pixels, kWidth, kHeight, start.strideBytes, told});
    }

    // Which of the window's rows were damaged within the time given.
    std::vector<bool> damaged(std::chrono::milliseconds within)
    {
        std::vector<bool> rows(kHeight, false);
        const auto until = std::chrono::steady_clock::now() + within;
        do {
            XSync(x.get(), False);
            while (XPending(x.get()) > 0) {
                XEvent event;
                XNextEvent(x.get(), &event);
                if (event.type != damageEvent + XDamageNotify) continue;
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                for (int y = notify.area.y; y < notify.area.y + notify.area.height && y < kHeight; ++y)
                    if (y >= 0) rows[static_cast<std::size_t>(y)] = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return rows;
    }
    // The rows damaged within the time given, as [first, end); {0, 0} when none was.
    std::pair<int, int> damagedRows(std::chrono::milliseconds within)
    {
        const std::vector<bool> rows = damaged(within);
        const auto first = std::find(rows.begin(), rows.end(), true);
        if (first == rows.end()) return {0, 0};
        const auto last = std::find(rows.rbegin(), rows.rend(), true);
        return {static_cast<int>(first - rows.begin()), static_cast<int>(rows.rend() - last)};
    }

    int damageEvent = 0;
    Damage damage = 0;
};

TEST_F(Presenting, FramesAreDrawnStraightIntoTwoImagesThatTakeTurns)
{
    std::uint32_t* first = nullptr;
    std::uint32_t* second = nullptr;
    std::uint32_t* third = nullptr;
    ASSERT_EQ(drawAndPresent(0xFF00FF00u, &first), S_OK);
    unsigned long value = 0;
    for (int i = 0; i < 50 && value != 0x00FF00; ++i) value = pixelAt(320, 180);
    EXPECT_EQ(value, 0x00FF00u);
    ASSERT_EQ(drawAndPresent(0xFFFF0000u, &second), S_OK);
    for (int i = 0; i < 50 && value != 0xFF0000; ++i) value = pixelAt(10, 10);
    EXPECT_EQ(value, 0xFF0000u);
    ASSERT_EQ(drawAndPresent(0xFF0000FFu, &third), S_OK);
    // Never the image the server was last given to read.
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(first, third);
}

TEST_F(Presenting, MemoryHandedOutAgainHoldsWhatWasDrawnThereUnlessMadeAnew)
{
    const auto intactNext = [this](int width, int height) {
        const platform::FrameStart start = platform::windowSystem().beginFrame(hwnd, width, height);
        EXPECT_NE(start.pixels, nullptr);
        for (int y = 0; y < height && start.pixels; ++y)
            std::fill_n(start.pixels + static_cast<std::ptrdiff_t>(y) * (start.strideBytes / 4), width, 0xFF336699u);
        EXPECT_EQ(platform::windowSystem().present(hwnd, platform::FrameView{start.pixels, width, height, start.strideBytes}),
                  S_OK);
        return start.intact;
    };
    EXPECT_FALSE(intactNext(kWidth, kHeight));
    EXPECT_FALSE(intactNext(kWidth, kHeight));
    EXPECT_TRUE(intactNext(kWidth, kHeight));
    EXPECT_TRUE(intactNext(kWidth, kHeight));
    EXPECT_FALSE(intactNext(kWidth / 2, kHeight / 2)) << "an image of another size is new";
}

TEST_F(Presenting, AnEqualFrameSendsNothingAndAChangedRowOnlyItself)
{
    auto frame = solid(kWidth, kHeight, 0xFF101010u);
    ASSERT_EQ(present(frame, kWidth, kHeight), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(0, kHeight));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(present(frame, kWidth, kHeight), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(0, 0));
    frame[static_cast<std::size_t>(100) * kWidth + 7] = 0xFFFFFFFFu;
    ASSERT_EQ(present(frame, kWidth, kHeight), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(100, 101));
    EXPECT_EQ(pixelAt(7, 100), 0xFFFFFFu);
    // Rows far apart are sent apart: what lies between them is not sent again.
    frame[static_cast<std::size_t>(20) * kWidth] = frame[static_cast<std::size_t>(300) * kWidth] = 0xFF00FF00u;
    ASSERT_EQ(present(frame, kWidth, kHeight), S_OK);
    const std::vector<bool> rows = damaged(std::chrono::milliseconds(300));
    EXPECT_TRUE(rows[20]);
    EXPECT_TRUE(rows[300]);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), 2);
}

TEST_F(Presenting, TheRowsTheTargetTellsAreSentAndNoOthersLookedFor)
{
    const platform::RowSpan row100{100, 101};
    ASSERT_EQ(drawAndPresent(0xFF202020u), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(0, kHeight));
    ASSERT_EQ(drawAndPresent(0xFF202020u, nullptr, 100, {true, &row100, 1}), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(100, 101));
    EXPECT_EQ(pixelAt(7, 100), 0xFFFFFFu);
    // Told that nothing changed, nothing is sent: the frame is not read to find out.
    ASSERT_EQ(drawAndPresent(0xFF202020u, nullptr, 200, {true, nullptr, 0}), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(0, 0));
    // A window whose pixels were lost gets the whole frame, whatever the target tells.
    seen.clear();
    XClearArea(x.get(), xwindow, 0, 0, 0, 0, True);
    XFlush(x.get());
    pump(50, [] { return saw(WM_PAINT); });
    ASSERT_TRUE(saw(WM_PAINT));
    damagedRows(std::chrono::milliseconds(100));
    ASSERT_EQ(drawAndPresent(0xFF202020u, nullptr, -1, {true, nullptr, 0}), S_OK);
    EXPECT_EQ(damagedRows(std::chrono::milliseconds(300)), std::make_pair(0, kHeight));
}

TEST_F(Presenting, AWindowThatLostItsPixelsGetsTheWholeFrameAgain)
{
    ASSERT_EQ(drawAndPresent(0xFF00FF00u), S_OK);
    damagedRows(std::chrono::milliseconds(200));
    XSetWindowBackground(x.get(), xwindow, 0x0000FF);
    XClearArea(x.get(), xwindow, 0, 0, 0, 0, True);  // blue, and an Expose as when uncovered
    XFlush(x.get());
    EXPECT_EQ(pixelAt(320, 180), 0x0000FFu);
    pump(50, [] { return saw(WM_PAINT); });
    ASSERT_EQ(drawAndPresent(0xFF00FF00u), S_OK);  // the same frame as before
    unsigned long value = 0;
    for (int i = 0; i < 50 && value != 0x00FF00; ++i) value = pixelAt(320, 180);
    EXPECT_EQ(value, 0x00FF00u);
}

}  // namespace
