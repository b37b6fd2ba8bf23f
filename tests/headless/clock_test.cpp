// The virtual clock: tick k at floor(k * 10^9 / fps) ns, one tick per pass of the frame loop.
#include <gtest/gtest.h>

#include "platform/headless/control.h"
#include "platform/win32.h"

namespace {

namespace hl = platform::headless;

// Resets the backend before and after each test, because settings, passes and the hook belong to
// the whole process.
class Clock : public ::testing::Test {
protected:
    void SetUp() override { hl::reset(); }
    void TearDown() override { hl::reset(); }

    static std::int64_t counter()
    {
        LARGE_INTEGER c{};
        // EXPECT rather than ASSERT, since a fatal check cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(QueryPerformanceCounter(&c));
        return c.QuadPart;
    }
    // Runs one pass of the frame loop: taking from the queue is what moves the clock on. The
    // message itself does not matter here.
    static void peek()
    {
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    // A plain 100 by 100 window of a class of its own.
    static HWND plainWindow(const char* className)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = className;
        RegisterClassExA(&wc);
        return CreateWindowExA(0, className, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(Clock, FrequencyIsOneGigahertz)
{
    LARGE_INTEGER f{};
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 1'000'000'000);
}

// A frame rate, a tick and the exact time at which that tick must lie.
struct TickCase {
    int fps;
    std::int64_t tick;
    std::int64_t ns;
};

class Ticks : public Clock, public ::testing::WithParamInterface<TickCase> {};

TEST_P(Ticks, LieAtTheFlooredFraction)
{
    const auto [fps, tick, ns] = GetParam();
    ASSERT_TRUE(hl::configure({fps, 0, 96.0f}));
    EXPECT_EQ(hl::tickNanoseconds(tick), ns);
}

// Each tick is floored from the start, not summed: tick 3 at 60 fps is exactly 50,000,000, while
// three floored steps would give 49,999,998. The last case is a hundred 365-day years plus one
// tick; the tick number times 10^9 no longer fits in 64 bits, although the result does.
INSTANTIATE_TEST_SUITE_P(Rates, Ticks,
                         ::testing::Values(TickCase{60, 0, 0}, TickCase{60, 1, 16'666'666}, TickCase{60, 2, 33'333'333},
                                           TickCase{60, 3, 50'000'000}, TickCase{60, 60, 1'000'000'000},
                                           TickCase{144, 1, 6'944'444}, TickCase{7, 1, 142'857'142},
                                           TickCase{60, 60LL * 86400 * 365 * 100 + 1, 3'153'600'000'016'666'666}));

TEST_F(Clock, FirstPassReadsTickZeroAndEachLaterPassOneMore)
{
    // -1 means that the loop has not begun; the first pass is number 0.
    EXPECT_EQ(hl::currentPass(), -1);
    EXPECT_EQ(counter(), 0) << "before the loop the clock reads tick 0";
    peek();
    EXPECT_EQ(hl::currentPass(), 0);
    // The first pass does not advance the time, so pass k reads tick k.
    EXPECT_EQ(counter(), 0);
    peek();
    EXPECT_EQ(counter(), 16'666'666);
    peek();
    EXPECT_EQ(counter(), 33'333'333);
    EXPECT_EQ(hl::currentPass(), 2);
}

TEST_F(Clock, PaintingInsideAPassDoesNotMoveIt)
{
    const HWND hwnd = plainWindow("ClockTest");
    ShowWindow(hwnd, SW_SHOW);
    // Two passes bring the clock to 16,666,666, so a fall back to zero would be noticed as well as
    // a step forward.
    peek();
    peek();
    const std::int64_t before = counter();
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints once through the invalid area and once by a direct send; neither takes from the
    // queue, so neither counts as a pass.
    UpdateWindow(hwnd);
    SendMessageA(hwnd, WM_PAINT, 0, 0);
    EXPECT_EQ(counter(), before);
}

TEST_F(Clock, TheHookSeesEveryPassBoundaryAndItsMessagesAreTakenThatPass)
{
    plainWindow("HookTest");
    std::vector<std::int64_t> seen;
    // The hook refers to a local list, so no pass may run with it once the test body has ended.
    hl::setPassHook([&](std::int64_t pass) {
        seen.push_back(pass);
        // Posted as pass 1 begins, the key is returned by the very call that began the pass.
        if (pass == 1) hl::postKeyDown(VK_RETURN);
    });
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(Clock, SettingsAreCheckedAndReachTheGame)
{
    // The rate and the dpi both have to be above zero.
    EXPECT_FALSE(hl::configure({0, 0, 96.0f}));
    EXPECT_FALSE(hl::configure({60, 0, 0.0f}));
    EXPECT_FALSE(hl::configure({60, 0, -1.0f}));
    EXPECT_EQ(hl::settings().fps, 60) << "a refused setting changes nothing";
    ASSERT_TRUE(hl::configure({30, 42, 120.0f}));
    EXPECT_EQ(hl::settings().dpi, 120.0f);
    // One tick at the new rate: 10^9 / 30, rounded down.
    EXPECT_EQ(hl::tickNanoseconds(1), 33'333'333);
}

TEST_F(Clock, NullPointersAreRefused)
{
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

}  // namespace
