// The user's actions as the headless backend delivers them: keys, activation, close, resizes,
// sizing drags, a lost device, and the frames it keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/WindowSystem.h"
#include "platform/core/HarnessServices.h"
#include "platform/d2d.h"
#include "platform/headless/control.h"

namespace {

namespace hl = platform::headless;

// One message as the window procedure received it. The rectangle is copied because lParam of
// WM_SIZING is just a pointer into the sender's data, which the procedure may change and which
// need not outlive the call.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    RECT rect;  // for WM_SIZING: the rectangle as proposed
};

// Shared at file level because a window procedure is a plain function and cannot reach the
// fixture. SetUp empties it for each test.
std::vector<Seen> seen;
// 16:9 keeping, as the game does on WM_SIZING: the bottom follows a dragged right edge.
bool keepAspect = false;
// Smallest client width that the procedure will demand; 0 leaves the system's limits as they are.
LONG minClientWidth = 0;

// Records each message, answers WM_PAINT itself and passes the others on. The settings above let a
// test make it correct a drag or limit its width.
LRESULT CALLBACK proc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    Seen s{m, w, l, {}};
    if (m == WM_SIZING) {
        RECT* r = reinterpret_cast<RECT*>(l);
        s.rect = *r;
        // 16 and 39 are what the frame adds to the client's width and height. For an outer width
        // of 1616 the client is 1600 wide, 1600 * 9 / 16 = 900, and the outer height becomes 939.
        if (keepAspect && w == WMSZ_RIGHT) r->bottom = r->top + ((r->right - r->left - 16) * 9) / 16 + 39;
    }
    if (m == WM_GETMINMAXINFO && minClientWidth > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        // The limit applies to the outer window, so the frame's 16 is added: a client width of 400
        // asks for 416.
        info->ptMinTrackSize.x = minClientWidth + 16;
    }
    // Stored before the default handling, which can send further messages from inside the call;
    // storing afterwards would list those first.
    seen.push_back(s);
    if (m == WM_PAINT) {
        // Marks the window as painted; without it WM_PAINT would keep being offered.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    // The default handling of WM_CLOSE destroys the window, which the closing tests rely on.
    return DefWindowProcA(hwnd, m, w, l);
}

// Gives each test a freshly reset backend and one visible window, with the creation messages
// already dropped from the record.
class Actions : public ::testing::Test {
protected:
    HWND hwnd = nullptr;

    void SetUp() override
    {
        hl::reset();
        seen.clear();
        keepAspect = false;
        minClientWidth = 0;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // These styles invalidate the whole client area when its size changes, which is where the
        // WM_PAINT after a WM_SIZE comes from.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "ActionsTest";
        RegisterClassExA(&wc);
        // The outer size of 1296 by 759 leaves a client area of 1280 by 720 inside the frame. The
        // expected rectangles below start from these numbers.
        hwnd = CreateWindowExA(0, "ActionsTest", "t", WS_OVERLAPPEDWINDOW, 100, 50, 1296, 759, nullptr, nullptr,
                               nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        // Creating and showing the window sends messages too; dropping them lets tests count from
        // index 0.
        seen.clear();
    }
    void TearDown() override { hl::reset(); }

    std::vector<UINT> messages() const
    {
        std::vector<UINT> result;
        for (const auto& s : seen) result.push_back(s.message);
        return result;
    }
    RECT client() const
    {
        RECT r{};
        GetClientRect(hwnd, &r);
        return r;
    }
    // Takes and dispatches what the queue holds, as passes of the frame loop would.
    void drain()
    {
        MSG msg{};
        // The bound ends the loop even if a message keeps coming back, as WM_PAINT does for a
        // window that stays invalid.
        for (int i = 0; i < 20 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
    }
};

// One kind of key event and the exact message and lParam it must arrive with.
struct KeyCase {
    bool release;
    bool system;
    UINT message;
    LPARAM lParam;
};

class Keys : public Actions, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ArePostedWithTheKeyboardsBits)
{
    const auto [release, system, message, lParam] = GetParam();
    ASSERT_TRUE(release ? hl::postKeyUp('1', system) : hl::postKeyDown('1', system));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, message);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('1'));
    EXPECT_EQ(msg.lParam, lParam);
}

// The low 1 is the repeat count. A system key adds 0x20000000, the Alt bit; a release adds
// 0xC0000000, for the key having been down and now going up. Both together give 0xE0000001.
INSTANTIATE_TEST_SUITE_P(Kinds, Keys,
                         ::testing::Values(KeyCase{false, false, WM_KEYDOWN, 0x00000001},
                                           KeyCase{true, false, WM_KEYUP, 0xC0000001},
                                           KeyCase{false, true, WM_SYSKEYDOWN, 0x20000001},
                                           KeyCase{true, true, WM_SYSKEYUP, 0xE0000001}));

TEST_F(Actions, KeysOutsideTheVirtualKeyRangeAreRefused)
{
    // 0 and 255 lie just outside the valid codes, 1 to 254, and a refused key must leave the queue
    // empty.
    EXPECT_FALSE(hl::postKeyDown(0));
    EXPECT_FALSE(hl::postKeyDown(255));
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Actions, SystemF4ClosesTheWindow)
{
    // Nothing in the test's procedure handles this key; the default handling turns Alt+F4 into
    // closing the window.
    hl::postKeyDown(VK_F4, true);
    drain();
    EXPECT_TRUE(platform::liveWindows().empty());
    EXPECT_FALSE(hl::postKeyDown('1')) << "no window, nothing to post to";
}

TEST_F(Actions, ActivationAndCloseArePosted)
{
    hl::postActivation(false);
    hl::postActivation(true);
    hl::postClose();
    drain();
    // A lower bound, since destroying the window adds messages after WM_CLOSE. It also guards the
    // indexing below.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(seen[0].wParam, 0u);
    EXPECT_EQ(seen[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(seen[1].wParam, 1u);
    EXPECT_EQ(seen[2].message, WM_CLOSE);
    EXPECT_TRUE(platform::liveWindows().empty());
}

TEST_F(Actions, ResizeSendsTheSizeAndPaintsThroughTheQueue)
{
    ASSERT_TRUE(hl::resizeClient(640, 360));
    // The size message has arrived without touching the queue, while the paint waits until the
    // queue is drained.
    ASSERT_EQ(messages(), std::vector<UINT>{WM_SIZE});
    // The height is in the upper 16 bits and the width in the lower: 360 * 65536 + 640 = 23593600.
    EXPECT_EQ(seen[0].lParam, (360 << 16) | 640);
    EXPECT_EQ(client().right, 640);
    EXPECT_EQ(client().bottom, 360);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, 100) << "the top-left corner stays";
    // 640 for the client plus 16 for the frame.
    EXPECT_EQ(outer.right - outer.left, 656);
    drain();
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_SIZE, WM_PAINT}));
    EXPECT_FALSE(hl::resizeClient(-1, 10));
}

TEST_F(Actions, SizingRunsTheWindowsSequenceAndPaintsAtOnce)
{
    ASSERT_TRUE(hl::dragSizing(WMSZ_RIGHT, 1000, 720));
    // The paint comes before the drag ends and without draining the queue, so the window is
    // redrawn while it is still being sized.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_SIZING, WM_SIZE, WM_PAINT,
                                             WM_EXITSIZEMOVE}));
    EXPECT_EQ(seen[2].wParam, static_cast<WPARAM>(WMSZ_RIGHT));
    // Index 2 is WM_SIZING; it proposes the outer width, 1000 + 16.
    EXPECT_EQ(seen[2].rect.right - seen[2].rect.left, 1016);
    EXPECT_EQ(client().right, 1000);
    EXPECT_EQ(client().bottom, 720);
}

TEST_F(Actions, TheWindowsCorrectionOfTheDraggedRectangleIsApplied)
{
    keepAspect = true;
    ASSERT_TRUE(hl::dragSizing(WMSZ_RIGHT, 1600, 720));
    EXPECT_EQ(client().right, 1600);
    // The drag asked for a height of 720, but the rectangle as changed by the procedure wins.
    EXPECT_EQ(client().bottom, 900);
}

// The requested client size makes an outer window of 816 by 439. Dragging the left edge keeps the
// right at 1396, so left is 1396 - 816 = 580; dragging the top keeps the bottom at 809, so top is
// 809 - 439 = 370.
struct EdgeCase {
    WPARAM edge;
    LONG left, top, right, bottom;  // expected outer rectangle after a drag to 800 x 400 (from 100,50 1296x759)
};

class Edges : public Actions, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Edges, OnlyTheDraggedEdgesMove)
{
    const auto [edge, left, top, right, bottom] = GetParam();
    // Both dimensions are passed for each edge, but a side drag ignores the height and a top or
    // bottom drag ignores the width.
    ASSERT_TRUE(hl::dragSizing(edge, 800, 400));
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, left);
    EXPECT_EQ(outer.top, top);
    EXPECT_EQ(outer.right, right);
    EXPECT_EQ(outer.bottom, bottom);
}

INSTANTIATE_TEST_SUITE_P(All, Edges,
                         ::testing::Values(EdgeCase{WMSZ_RIGHT, 100, 50, 916, 809},
                                           EdgeCase{WMSZ_LEFT, 580, 50, 1396, 809},
                                           EdgeCase{WMSZ_BOTTOM, 100, 50, 1396, 489},
                                           EdgeCase{WMSZ_TOP, 100, 370, 1396, 809},
                                           EdgeCase{WMSZ_TOPLEFT, 580, 370, 1396, 809},
                                           EdgeCase{WMSZ_BOTTOMRIGHT, 100, 50, 916, 489}));

TEST_F(Actions, TrackingLimitsStopTheDraggedEdge)
{
    minClientWidth = 400;
    // 100 is below the limit, so the outer width stops at 416 and the left edge at 1396 - 416 =
    // 980.
    ASSERT_TRUE(hl::dragSizing(WMSZ_LEFT, 100, 720));
    EXPECT_EQ(client().right, 400);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.right, 1396) << "the right edge is not the one dragged";
    // The edge codes run from 1 to 8, so 0 and 9 are the nearest values outside.
    EXPECT_FALSE(hl::dragSizing(0, 800, 400)) << "no such edge";
    EXPECT_FALSE(hl::dragSizing(9, 800, 400));
}

TEST_F(Actions, DefaultLimitsOfferTheWorkAreaAsMaximisedSize)
{
    const MINMAXINFO info = platform::defaultMinMaxInfo(platform::FrameExtents{8, 31, 8, 8});
    // 1936 is 1920 plus 8 of frame on either side: a maximised window's side borders lie outside
    // the work area.
    EXPECT_EQ(info.ptMaxSize.x, 1936);
    EXPECT_EQ(info.ptMaxSize.y, 1056);
    EXPECT_GT(info.ptMaxTrackSize.x, info.ptMaxSize.x);
    EXPECT_LT(info.ptMinTrackSize.x, 400 + 16);
}

TEST_F(Actions, PresentKeepsTheFrameAndALostDeviceReportsOnce)
{
    // The third value of each row is padding; if it turned up in the kept frame, the row length
    // had been mistaken for the width.
    const std::uint32_t pixels[] = {0xFF000001, 0xFF000002, 0xDEADBEEF, 0xFF000003, 0xFF000004, 0xDEADBEEF};
    // The last number is the row length in bytes: 3 pixels of 4 bytes, so the second row starts at
    // the fourth value.
    const platform::FrameView view{pixels, 2, 2, 12};  // rows of 3 pixels, of which 2 are the frame's
    auto& system = platform::windowSystem();
    hl::loseDeviceOnNextPresent();
    EXPECT_EQ(system.present(hwnd, view), D2DERR_RECREATE_TARGET);
    // A present that fails must not leave a frame behind.
    EXPECT_FALSE(hl::lastFrame().has_value());
    // The loss applies to one present; the same call then succeeds without anything being reset.
    EXPECT_EQ(system.present(hwnd, view), S_OK);
    ASSERT_TRUE(hl::lastFrame().has_value());
    EXPECT_EQ(hl::lastFrame()->pixels, (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    // Failed presents are counted apart from successful ones.
    EXPECT_EQ(hl::presentCount(), 1);
    EXPECT_EQ(hl::lostPresentCount(), 1);
}

TEST_F(Actions, FramesAreWrittenAsPng)
{
    hl::Frame frame;
    frame.width = 3;
    frame.height = 2;
    // One value for each of the 3 * 2 pixels.
    frame.pixels.assign(6, 0xFFFF0000);
    const auto path = std::filesystem::temp_directory_path() / "vantorel_headless_frame.png";
    std::string problem;
    ASSERT_TRUE(hl::writePng(frame, path.string(), &problem)) << problem;
    std::ifstream in(path, std::ios::binary);
    char magic[8]{};
    in.read(magic, 8);
    // A PNG file opens with one non-text byte followed by these three letters, hence the offset of
    // 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);
    // A frame without pixels and a path that cannot be opened both come back as false.
    EXPECT_FALSE(hl::writePng(hl::Frame{}, path.string(), &problem));
    EXPECT_FALSE(hl::writePng(frame, "/nonexistent-dir/x.png", &problem));
}

}  // namespace
