// Window classes and windows: creation's messages, user data, rectangles, moving, showing,
// closing and finding.
#include <atomic>
#include <thread>
#include <utility>

#include "WindowFixture.h"

namespace {

using Windows = WindowFixture;
// Cases where Wine 8 is known to part from our layer, each saying which side is right for the
// game. They hold on our layer; the Windows conformance run expects each of them to fail.
using WindowsWineDiffers = WindowFixture;

TEST_F(Windows, CreationSendsItsMessagesAndHandsOverTheParameter)
{
    int token = 0;
    void* seen = nullptr;
    answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CREATE) seen = reinterpret_cast<const CREATESTRUCTA*>(l)->lpCreateParams;
        return std::nullopt;
    };
    const HWND hwnd = makeWindow("TestClass", 1296, 759, &token);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seen, &token);
    const auto order = messagesReceived();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], WM_GETMINMAXINFO);
    EXPECT_EQ(order[1], WM_NCCREATE);
    EXPECT_EQ(order[2], WM_CREATE);
    EXPECT_FALSE(windowVisible(hwnd));
}

TEST_F(Windows, CreateReturningMinusOneFailsAndDestroys)
{
    HWND created = nullptr;
    answer = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_CREATE) return std::nullopt;
        created = hwnd;
        return -1;
    };
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_TRUE(receivedMessage(WM_NCDESTROY));
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(windowExists(created));
}

// Our layer destroys the window as DestroyWindow does, WM_DESTROY first; Wine 8 sends WM_NCDESTROY
// alone. Windows documents only that the window is destroyed, and Wine's message sequences are
// checked against Windows, so Wine is probably right; the game never fails its WM_CREATE.
TEST_F(WindowsWineDiffers, CreateReturningMinusOneSendsDestroy)
{
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_TRUE(receivedMessage(WM_DESTROY));
}

TEST_F(Windows, NcCreateReturningZeroFails)
{
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCCREATE) return 0;
        return std::nullopt;
    };
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_FALSE(receivedMessage(WM_CREATE));
}

TEST_F(Windows, UnknownClassFails)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// Windows reports "cannot find window class" (ERROR_CANNOT_FIND_WND_CLASS), as our layer does;
// Wine 8 reports ERROR_CLASS_DOES_NOT_EXIST. Windows is right; the game reads no error here.
TEST_F(WindowsWineDiffers, UnknownClassSetsCannotFindWindowClass)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, ClassRegistrationRejectsDuplicatesAndBadRecords)
{
    EXPECT_NE(registerClass("Twice"), 0);
    EXPECT_EQ(registerClass("TWICE"), 0) << "class names compare without case";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSEXA unsized{};
    unsized.lpfnWndProc = recordingProc;
    unsized.lpszClassName = "Unsized";
    EXPECT_EQ(RegisterClassExA(&unsized), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Our layer refuses a class without a procedure, which could never make a window; Wine 8 takes
// it and fails CreateWindowExA later. Windows documents neither; the game always gives its own.
TEST_F(WindowsWineDiffers, ClassRegistrationRejectsARecordWithoutProcedure)
{
    WNDCLASSEXA bad{};
    bad.cbSize = sizeof bad;
    bad.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassExA(&bad), 0);
}

TEST_F(Windows, CreatedByAtomToo)
{
    const ATOM atom = registerClass("ByAtom");
    const HWND hwnd = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "t", 0, 0, 0, 100, 100, nullptr, nullptr,
                                      nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
}

// The frame of Windows 10 and 11 at 96 DPI, which our backends report. Wine 8 draws a thinner
// one (8 x 27). Both are right for their system: the game measures its frame after creation and
// corrects its size, so its client area is 1280 x 720 under either (the Wine smoke test checks it).
TEST_F(WindowsWineDiffers, ClientAreaIsTheOuterSizeLessTheFrame)
{
    const HWND hwnd = makeWindow("TestClass", 1280, 720);
    RECT client{}, outer{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    EXPECT_EQ(outer.right - outer.left, 1280);
    EXPECT_EQ(client.right, 1280 - 16);
    EXPECT_EQ(client.bottom, 720 - 39);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
}

TEST_F(Windows, UserDataRoundTripsAndReportsThePreviousValue)
{
    const HWND hwnd = makeWindow();
    int a = 0, b = 0;
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&a)), 0);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&b)), reinterpret_cast<LONG_PTR>(&a));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&b));
    EXPECT_EQ(GetWindowLongPtrW(reinterpret_cast<HWND>(0x4), GWLP_USERDATA), 0);
}

TEST_F(Windows, MoveWindowSendsTheNewClientSizeOnlyWhenItChanges)
{
    const HWND hwnd = makeWindow("TestClass", 1280, 720);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const auto sizesReceived = [] {
        std::vector<Received> sizes;
        for (const auto& r : received)
            if (r.message == WM_SIZE) sizes.push_back(r);
        return sizes;
    };
    received.clear();
    ASSERT_TRUE(MoveWindow(hwnd, outer.left, outer.top, 1296, 759, FALSE));
    RECT client{};
    GetClientRect(hwnd, &client);
    const auto sizes = sizesReceived();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(sizes[0].lParam)), client.right);
    EXPECT_EQ(HIWORD(static_cast<ULONG_PTR>(sizes[0].lParam)), client.bottom);
    received.clear();
    ASSERT_TRUE(MoveWindow(hwnd, outer.left, outer.top, 1296, 759, FALSE));
    EXPECT_TRUE(sizesReceived().empty());
}

// Windows keeps a window within the tracking limits its procedure answers (WM_GETMINMAXINFO),
// when it is made and on every move: never larger, nor smaller, than they say.
TEST_F(Windows, CreationAndMovesKeepTheTrackingLimits)
{
    answer = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMaxTrackSize = POINT{900, 600};
        limits->ptMinTrackSize = POINT{300, 200};
        return 0;
    };
    const auto outerSize = [](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return std::pair<LONG, LONG>(r.right - r.left, r.bottom - r.top);
    };
    const HWND large = makeWindow("TestClass", 1296, 759);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(outerSize(large), (std::pair<LONG, LONG>(900, 600)));
    const HWND small = makeWindow("TestClass", 120, 90);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(outerSize(small), (std::pair<LONG, LONG>(300, 200)));

    RECT outer{};
    GetWindowRect(large, &outer);
    received.clear();
    ASSERT_TRUE(MoveWindow(large, outer.left, outer.top, 1500, 100, FALSE));
    EXPECT_EQ(outerSize(large), (std::pair<LONG, LONG>(900, 200)));
    EXPECT_EQ(messagesReceived(), (std::vector<UINT>{WM_GETMINMAXINFO, WM_SIZE}));
}

TEST_F(Windows, MoveWindowWithoutRepaintLeavesTheRegionAlone)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    ValidateRect(hwnd, nullptr);
    MoveWindow(hwnd, 0, 0, 800, 600, FALSE);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    MoveWindow(hwnd, 0, 0, 900, 600, TRUE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

// A move with repainting that changes nothing: our layer invalidates the whole client area;
// Windows (as Wine does) invalidates nothing, since nothing moved. Windows is right; the game
// never moves its window with repainting.
TEST_F(WindowsWineDiffers, MoveWindowInPlaceWithRepaintInvalidates)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    MoveWindow(hwnd, 0, 0, 800, 600, FALSE);
    dispatchQueued();  // what the first move leaves to paint, on a desktop too
    ValidateRect(hwnd, nullptr);
    MoveWindow(hwnd, 0, 0, 800, 600, TRUE);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(Windows, ShowWindowReportsThePreviousVisibilityAndMinimisingEmptiesTheClient)
{
    const HWND hwnd = makeWindow();
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL));
    ShowWindow(hwnd, SW_MINIMIZE);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 0);
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowPlacement(hwnd, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    GetClientRect(hwnd, &client);
    EXPECT_GT(client.right, 0);
}

TEST_F(Windows, CloseDestroysAndDestroyArrives)
{
    const HWND hwnd = makeWindow();
    received.clear();
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(messagesReceived(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(windowExists(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
}

struct SysKeyCase {
    int key;
    bool altHeld;
    bool closes;
};

class AltF4 : public WindowFixture, public ::testing::WithParamInterface<SysKeyCase> {};

TEST_P(AltF4, ClosesOnlyWithAltAndF4)
{
    const auto [key, altHeld, closes] = GetParam();
    const HWND hwnd = makeWindow();
    SendMessageA(hwnd, WM_SYSKEYDOWN, static_cast<WPARAM>(key), MAKELPARAM(1, altHeld ? KF_ALTDOWN : 0));
    dispatchQueued();
    EXPECT_EQ(receivedMessage(WM_CLOSE), closes);
    EXPECT_EQ(windowExists(hwnd), !closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, AltF4,
                         ::testing::Values(SysKeyCase{VK_F4, true, true}, SysKeyCase{VK_F4, false, false},
                                           SysKeyCase{VK_F10, true, false}, SysKeyCase{VK_RETURN, true, false}));

// Our default procedure sends WM_SYSCOMMAND for Alt+F4, so the window is closed when the key
// message returns; Wine 8 posts it, and the close comes with the next dispatch. Windows documents
// neither; the game's loop dispatches every pass, so its window closes at once either way.
TEST_F(WindowsWineDiffers, AltF4ClosesBeforeTheKeyMessageReturns)
{
    const HWND hwnd = makeWindow();
    SendMessageA(hwnd, WM_SYSKEYDOWN, static_cast<WPARAM>(VK_F4), MAKELPARAM(1, KF_ALTDOWN));
    EXPECT_FALSE(windowExists(hwnd));
}

TEST_F(Windows, OtherMessagesGetZeroFromTheDefaultProcedure)
{
    const HWND hwnd = makeWindow();
    for (UINT m : {WM_KEYDOWN, WM_KEYUP, WM_ACTIVATEAPP, WM_SIZE, WM_USER})
        EXPECT_EQ(DefWindowProcA(hwnd, m, 1, 1), 0) << m;
    EXPECT_TRUE(windowExists(hwnd));
}

TEST_F(Windows, FindWindowMatchesClassAndTitleWithoutCase)
{
    const HWND hwnd = makeWindow("D2DZembrikVantorelApp");
    EXPECT_EQ(FindWindowA("D2DZembrikVantorelApp", "Test Window"), hwnd);
    EXPECT_EQ(FindWindowA("d2dzembrikvantorelapp", "TEST WINDOW"), hwnd);
    EXPECT_EQ(FindWindowA("D2DZembrikVantorelApp", nullptr), hwnd);
    EXPECT_EQ(FindWindowA("D2DZembrikVantorelApp", "Other"), nullptr);
    EXPECT_EQ(FindWindowA("Other", "Test Window"), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(FindWindowA("D2DZembrikVantorelApp", "Test Window"), nullptr);
}

TEST_F(Windows, ModuleCursorHeapAndComBehaveAsTheGameExpects)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_TRUE(HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0));
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many does no harm
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(Windows, LastErrorBelongsToTheThread)
{
    // Starting and joining a thread may set this thread's error itself (on Windows the thread
    // library's own calls do), so the other thread works while this one makes no call.
    std::atomic<int> step{0};
    DWORD other = 99;
    std::thread worker([&] {
        while (step.load() != 1) {
        }
        other = GetLastError();
        SetLastError(5);
        step.store(2);
    });
    SetLastError(77);
    step.store(1);
    while (step.load() != 2) {
    }
    EXPECT_EQ(GetLastError(), 77u);
    worker.join();
    EXPECT_EQ(other, 0u);
}

}  // namespace
