// What our layer does beyond the Win32 calls, so these run on our layer alone: what the core offers
// backends and harnesses (ending the loop, the first quit request, a running copy of the game, the
// count of COM initialisations), and null arguments, for which Windows promises nothing.
#include "WindowFixture.h"
#include "platform/core/HarnessServices.h"
#include "platform/headless/control.h"

namespace {

using Harness = WindowFixture;
using NullArguments = WindowFixture;

// Our layer refuses them with an error; Wine 8 reads through the pointer of the last two and
// crashes, as Windows may. The game passes none of them.
TEST_F(NullArguments, AreRefused)
{
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(Harness, EndingTheLoopComesAheadOfEverythingAndIsNoQuitRequest)
{
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
    platform::headless::endRun();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(platform::firstQuitRequest().has_value());
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
}

TEST_F(Harness, TheFirstQuitCodeIsRemembered)
{
    PostQuitMessage(1);
    PostQuitMessage(0);  // replaces the code of the message, not the first request
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(platform::firstQuitRequest(), 1);
}

TEST_F(Harness, ARunningCopyIsFoundRestoredAndBroughtForward)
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

// On a desktop smaller than the window asked for, the default procedure's limits keep it at the
// largest size the frame can be dragged to (20 pixels past a 1024 x 600 work area, and past the task
// bar's 40 below it), and a position left to the system starts it at the work area's corner.
TEST_F(Harness, AWindowOpensWithinASmallWorkArea)
{
    platform::headless::Settings settings;
    settings.workArea = RECT{0, 0, 1024, 600};
    ASSERT_TRUE(platform::headless::configure(settings));
    const HWND hwnd = makeWindow("TestClass", 1296, 759);
    ASSERT_NE(hwnd, nullptr);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 1044);
    EXPECT_EQ(outer.bottom, 660);
}

TEST_F(Harness, AnEmptyWorkAreaIsRefused)
{
    platform::headless::Settings settings;
    settings.workArea = RECT{0, 0, 0, 600};
    EXPECT_FALSE(platform::headless::configure(settings));
}

TEST_F(Harness, ComInitialisationsAreCounted)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(platform::comInitializationCount(), 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(platform::comInitializationCount(), 0);
}

}  // namespace
