// Window classes and windows: creation's messages, user data, rectangles, moving, showing,
// closing and finding.
#include <thread>

#include "WindowFixture.h"
#include "platform/core/HarnessServices.h"

namespace {

using Windows = WindowFixture;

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
    EXPECT_FALSE(platform::isWindowVisible(hwnd));
}

TEST_F(Windows, CreateReturningMinusOneFailsAndDestroys)
{
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_TRUE(receivedMessage(WM_DESTROY));
    EXPECT_TRUE(platform::liveWindows().empty());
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
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, ClassRegistrationRejectsDuplicatesAndBadRecords)
{
    EXPECT_NE(registerClass("Twice"), 0);
    EXPECT_EQ(registerClass("TWICE"), 0) << "class names compare without case";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSEXA bad{};
    bad.cbSize = sizeof bad;
    bad.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassExA(&bad), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(Windows, CreatedByAtomToo)
{
    const ATOM atom = registerClass("ByAtom");
    const HWND hwnd = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "t", 0, 0, 0, 100, 100, nullptr, nullptr,
                                      nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
}

TEST_F(Windows, ClientAreaIsTheOuterSizeLessTheFrame)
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
    received.clear();
    ASSERT_TRUE(MoveWindow(hwnd, outer.left, outer.top, 1296, 759, FALSE));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_SIZE);
    EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(received[0].lParam)), 1280);
    EXPECT_EQ(HIWORD(static_cast<ULONG_PTR>(received[0].lParam)), 720);
    received.clear();
    ASSERT_TRUE(MoveWindow(hwnd, outer.left, outer.top, 1296, 759, FALSE));
    EXPECT_TRUE(received.empty());
}

TEST_F(Windows, MoveWindowWithoutRepaintLeavesTheRegionAlone)
{
    const HWND hwnd = makeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    ValidateRect(hwnd, nullptr);
    MoveWindow(hwnd, 0, 0, 800, 600, FALSE);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    MoveWindow(hwnd, 0, 0, 800, 600, TRUE);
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
    EXPECT_TRUE(platform::liveWindows().empty());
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
    EXPECT_EQ(receivedMessage(WM_CLOSE), closes);
    EXPECT_EQ(platform::liveWindows().empty(), closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, AltF4,
                         ::testing::Values(SysKeyCase{VK_F4, true, true}, SysKeyCase{VK_F4, false, false},
                                           SysKeyCase{VK_F10, true, false}, SysKeyCase{VK_RETURN, true, false}));

TEST_F(Windows, OtherMessagesGetZeroFromTheDefaultProcedure)
{
    const HWND hwnd = makeWindow();
    for (UINT m : {WM_KEYDOWN, WM_KEYUP, WM_ACTIVATEAPP, WM_SIZE, WM_USER})
        EXPECT_EQ(DefWindowProcA(hwnd, m, 1, 1), 0) << m;
    EXPECT_FALSE(platform::liveWindows().empty());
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

TEST_F(Windows, ARunningCopyIsFoundRestoredAndBroughtForward)
{
    platform::headless::simulateRunningCopy(SW_SHOWMINIMIZED);
    const HWND other = FindWindowA("D2DZembrikVantorelApp", "Zembrik Vantorel Test");
    ASSERT_NE(other, nullptr);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(other, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    ShowWindow(other, SW_RESTORE);
    EXPECT_TRUE(SetForegroundWindow(other));
    const auto& copy = platform::headless::runningCopy();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->showCalls, std::vector<int>{SW_RESTORE});
    EXPECT_EQ(copy->foregroundCalls, 1);
    EXPECT_EQ(copy->showCommand, SW_SHOWNORMAL);
}

TEST_F(Windows, ModuleCursorHeapAndComBehaveAsTheGameExpects)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_TRUE(HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0));
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(platform::comInitializationCount(), 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many does no harm
    EXPECT_EQ(platform::comInitializationCount(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(Windows, LastErrorBelongsToTheThread)
{
    SetLastError(77);
    DWORD other = 0;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), 77u);
}

}  // namespace
