// The thread's message queue: order, one message per peek, the quit request and paint on demand.
#include <optional>
#include <thread>

#include "WindowFixture.h"

namespace {

using Queue = WindowFixture;

// The closing peek must find nothing, so any update region is cleared first: a pending one would
// show up there as a WM_PAINT.
TEST_F(Queue, PostedMessagesComeOutInOrderOnePerPeek)
{
    const HWND hwnd = makeWindow();
    ValidateRect(hwnd, nullptr);
    // The message number doubles as wParam, so the loop below can tell that number and parameter
    // stay paired.
    for (UINT m : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) ASSERT_TRUE(PostMessageA(hwnd, m, m, 0));
    MSG msg{};
    for (UINT expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, expected);
        EXPECT_EQ(msg.hwnd, hwnd);
        EXPECT_EQ(msg.wParam, expected);
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The first peek only looks, the second takes the same message out, and the third finds nothing,
// which shows that looking made no second copy.
TEST_F(Queue, NoRemoveLeavesTheMessageInPlace)
{
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 7, 0));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A quit request is kept apart from the posted messages and handed out only when none of them is
// left. Posting WM_USER + 1, quit, WM_USER + 2 therefore comes out as WM_USER + 1, WM_USER + 2,
// WM_QUIT.
TEST_F(Queue, QuitComesAfterEveryPostedMessageEvenOnesPostedLater)
{
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
    MSG msg{};
    std::vector<UINT> order;
    // The loop runs until a peek comes back empty instead of stopping at WM_QUIT, so a message
    // delivered after the quit would appear in the order.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT}));
}

// Two requests leave one pending quit, not two: the code goes from 1 to 0, one WM_QUIT carries the
// 0, and the next peek is empty.
TEST_F(Queue, QuitIsRetrievedOnceWithTheLatestCode)
{
    PostQuitMessage(1);
    PostQuitMessage(0);  // a later request replaces the code of the message
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Both are due at the first peek, so the order tells their priority; taking the quit does not use
// up the paint.
TEST_F(Queue, QuitComesBeforePaint)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);  // invalid now
    PostQuitMessage(0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(Queue, PaintIsMadeWhileTheRegionIsInvalidAndOnlyWhenTheQueueIsEmpty)
{
    const HWND hwnd = makeWindow();
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a hidden window is not painted";
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Posted after the window became invalid, yet it comes out first, because a paint ranks below
    // posted messages whatever the order in which they arose.
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    // The paint stays until the region is validated: twice in a row, then gone.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, hwnd);
    }
    ValidateRect(hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

// No answer is set, so the recording procedure notes the WM_PAINT and passes it to DefWindowProcA,
// which validates the region. Without that step the last peek would find the paint again.
TEST_F(Queue, DispatchingAPaintToTheDefaultProcedureValidates)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_PAINT);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    EXPECT_TRUE(receivedMessage(WM_PAINT));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, PartialValidationKeepsTheRegionUnlessItCoversIt)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Showing left the client area invalid; clearing it makes the box below the only invalid part.
    ValidateRect(hwnd, nullptr);
    const RECT box{10, 10, 20, 20};
    InvalidateRect(hwnd, &box, FALSE);
    // Covers 5 x 5 of the 10 x 10 box, so 75 of its 100 pixels stay invalid and the paint is still
    // due.
    const RECT part{10, 10, 15, 15};
    ValidateRect(hwnd, &part);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Contains the whole box, so nothing invalid remains. The peek above did not clear the region,
    // even with PM_REMOVE.
    const RECT all{0, 0, 100, 100};
    ValidateRect(hwnd, &all);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, UpdateWindowPaintsAtOnceOnlyWhenInvalid)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Drops the messages of creation and showing, so the exact comparison below sees only what
    // UpdateWindow sends. It calls the procedure directly, without a peek or a dispatch.
    received.clear();
    ASSERT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(messagesReceived(), std::vector<UINT>{WM_PAINT});
    received.clear();
    ASSERT_TRUE(UpdateWindow(hwnd));  // the default procedure validated it
    EXPECT_TRUE(received.empty());
}

// Messages are taken out of posting order: the second by its window, the third by its number
// range, and then the first, which both filters passed over and left queued.
TEST_F(Queue, FiltersByWindowAndRange)
{
    const HWND a = makeWindow("ClassA");
    const HWND b = makeWindow("ClassB");
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(a, WM_USER + 3, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
}

TEST_F(Queue, AGoneWindowTakesNoMessages)
{
    const HWND gone = makeWindow();
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(gone, WM_USER, 0, 0), 0);
    // Built by hand to stand for a message fetched before its window was destroyed; dispatching it
    // must reach no procedure and give 0.
    const MSG stale{gone, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&stale), 0);
}

TEST_F(Queue, MessagesOfADestroyedWindowAreDropped)
{
    const HWND hwnd = makeWindow();
    PostMessageA(hwnd, WM_USER, 0, 0);
    // Belongs to no window, so it must outlive the destruction: only the messages of the destroyed
    // window are dropped, not the whole queue.
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    DestroyWindow(hwnd);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, DispatchCallsTheClassProcedureAndReturnsItsResult)
{
    const HWND hwnd = makeWindow();
    // Doubles wParam for WM_USER, so 21 gives 42 through the queue and 5 gives 10 when sent
    // directly. An empty result leaves other messages to the default procedure.
    answer = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return static_cast<LRESULT>(w * 2);
        return std::nullopt;
    };
    PostMessageA(hwnd, WM_USER, 21, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&msg), 42);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 0), 10);
}

TEST_F(Queue, AnotherThreadPostsIntoTheWindowsQueue)
{
    const HWND hwnd = makeWindow();
    ValidateRect(hwnd, nullptr);
    // The message goes to the queue of the thread that created the window, not to the poster's.
    // Joining before the peek ensures that the post is done, so the test needs no waiting.
    std::thread([hwnd] { PostMessageA(hwnd, WM_USER + 9, 0, 0); }).join();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 9);
}

}  // namespace
