// The desktop backend on a real (virtual) X server: frames reach the window, a reset device is
// reported, presentation keeps the display's pace, and the desktop's exposure, focus, resizes and
// close button come back as the window messages the game expects.
#include "OnScreenFixture.h"

#include <chrono>

namespace {

using namespace onscreen;

TEST_F(OnScreen, TheWindowHasTheClientSizeTheCoreGaveIt)
{
    // No window manager runs here: no frame, so the client is the whole window.
    EXPECT_EQ(platform::frameExtentsOf(hwnd).top, 0);
    // The size is the server's answer, not the core's own idea of it.
    EXPECT_EQ(xSize(), std::make_pair(640, 360));
    MoveWindow(hwnd, 40, 40, 800, 450, FALSE);
    pump(5);
    EXPECT_EQ(xSize(), std::make_pair(800, 450));
}

TEST_F(OnScreen, AFrameReachesTheWindow)
{
    const auto green = solid(640, 360, 0xFF00FF00u);
    EXPECT_EQ(present(green, 640, 360), S_OK);
    unsigned long value = 0;
    // The frame may reach the server some time after present returns, so the pixel is polled up to
    // 50 times, 20 ms apart.
    for (int i = 0; i < 50 && value != 0x00FF00; ++i) {
        value = pixelAt(320, 180);
        if (value != 0x00FF00) usleep(20000);
    }
    EXPECT_EQ(value, 0x00FF00u);
    const auto red = solid(640, 360, 0xFFFF0000u);
    EXPECT_EQ(present(red, 640, 360), S_OK);
    // The value still holds green from the first half, so the loop cannot pass without a new
    // reading, this time near a corner.
    for (int i = 0; i < 50 && value != 0xFF0000; ++i) {
        value = pixelAt(10, 10);
        if (value != 0xFF0000) usleep(20000);
    }
    EXPECT_EQ(value, 0xFF0000u);
}

TEST_F(OnScreen, ALostDeviceIsReportedOnceThenPresentingGoesOn)
{
    const auto frame = solid(64, 36, 0xFF000000u);
    ASSERT_EQ(present(frame, 64, 36), S_OK);
    for (const Uint32 type : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // One pass lets the backend take the pushed event from SDL's queue before the next frame.
        pump(1);
        // Direct2D's code for a lost target, which asks the caller to rebuild its resources. The
        // same frame must succeed on the next call, so the report is given once per reset.
        EXPECT_EQ(present(frame, 64, 36), D2DERR_RECREATE_TARGET);
        EXPECT_EQ(present(frame, 64, 36), S_OK);
    }
}

TEST_F(OnScreen, FramesThatCannotBeShownAreRefusedOrSkipped)
{
    // Pixels are missing although the size is not zero, unlike the empty frame further down.
    EXPECT_EQ(platform::windowSystem().present(hwnd, platform::FrameView{nullptr, 64, 36, 256}), E_INVALIDARG);
    const auto frame = solid(64, 36, 0);
    // A row of 64 pixels needs 64 * 4 = 256 bytes, so a stride of 100 is too short.
    EXPECT_EQ(platform::windowSystem().present(hwnd, platform::FrameView{frame.data(), 64, 36, 100}), E_INVALIDARG);
    // An empty frame (a minimised window's) shows nothing and is no failure.
    EXPECT_EQ(platform::windowSystem().present(hwnd, platform::FrameView{nullptr, 0, 0, 0}), S_OK);
    EXPECT_EQ(platform::windowSystem().present(nullptr, platform::FrameView{frame.data(), 64, 36, 256}), E_INVALIDARG);
}

TEST_F(OnScreen, PresentingNeverRunsAheadOfTheDisplay)
{
    // Xvfb has no refresh to wait for, so this is the pacer at work. Only a lower bound is
    // checked: a busy machine can make the loop slower, never faster.
    SDL_DisplayMode mode{};
    // Falls back to 60 when SDL reports no refresh rate.
    const int hz = (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) ? mode.refresh_rate : 60;
    const auto frame = solid(64, 36, 0xFF202020u);
    constexpr int kFrames = 30;
    // Presented before the clock starts, so that the first frame's setup is not part of the
    // measurement.
    present(frame, 64, 36);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) present(frame, 64, 36);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Half the ideal time leaves room for timer jitter: 30 frames at 60 Hz take 0.5 s, and at
    // least 0.25 s is required.
    EXPECT_GE(seconds, 0.5 * kFrames / hz);
}

TEST_F(OnScreen, ExposureAsksForAPaint)
{
    pump(3);
    seen.clear();
    // Zero width and height reach to the window's far edges, and True asks the server for Expose
    // events.
    XClearArea(x.get(), xwindow, 0, 0, 0, 0, True);  // as when a covering window goes away
    XFlush(x.get());
    pump(50, [] { return saw(WM_PAINT); });
    EXPECT_TRUE(saw(WM_PAINT));
}

TEST_F(OnScreen, FocusComesAndGoesAsActivation)
{
    // Start from a desktop where the window does not have the keyboard.
    XSetInputFocus(x.get(), None, RevertToNone, CurrentTime);
    XFlush(x.get());
    pump(30);
    // Drops any activation messages from before this point, so that the ones found below come from
    // the focus changes that follow.
    seen.clear();
    XSetInputFocus(x.get(), xwindow, RevertToParent, CurrentTime);
    XFlush(x.get());
    pump(100, [] { return sawWith(WM_ACTIVATEAPP, TRUE); });
    EXPECT_TRUE(sawWith(WM_ACTIVATEAPP, TRUE));
    XSetInputFocus(x.get(), None, RevertToNone, CurrentTime);
    XFlush(x.get());
    pump(100, [] { return sawWith(WM_ACTIVATEAPP, FALSE); });
    EXPECT_TRUE(sawWith(WM_ACTIVATEAPP, FALSE));
}

TEST_F(OnScreen, TheCloseButtonClosesTheWindow)
{
    seen.clear();
    XEvent event{};
    // The message a window manager sends when the close button is pressed; format 32 means the
    // data is read as longs.
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.get(), xwindow, False, NoEventMask, &event);
    XFlush(x.get());
    // WM_DESTROY is the later of the two messages, so waiting for it covers WM_CLOSE as well.
    pump(100, [] { return saw(WM_DESTROY); });
    EXPECT_TRUE(saw(WM_CLOSE));
    EXPECT_TRUE(saw(WM_DESTROY));
    EXPECT_TRUE(platform::liveWindows().empty());
}

TEST_F(OnScreen, ADesktopResizeReachesTheWindowProcedure)
{
    seen.clear();
    // Not a 16:9 size, and the aspect rule is off here, so the window must keep exactly what was
    // asked.
    XResizeWindow(x.get(), xwindow, 720, 300);
    XFlush(x.get());
    RECT client{};
    pump(100, [&] { return GetClientRect(hwnd, &client) && client.right == 720 && client.bottom == 300; });
    EXPECT_EQ(client.right, 720);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_TRUE(sawWith(WM_SIZE, SIZE_RESTORED));
}

TEST_F(OnScreen, AFinishedResizeIsCorrectedByTheWindowProcedure)
{
    keepSixteenByNine = true;
    // A width-only change with the top-left corner kept: the right edge was dragged.
    XResizeWindow(x.get(), xwindow, 960, 360);
    XFlush(x.get());
    // The X side is polled because the corrected size has to travel back to the server: 960 * 9 /
    // 16 = 540.
    pump(100, [&] { return xSize() == std::make_pair(960, 540); });
    EXPECT_EQ(xSize(), std::make_pair(960, 540));
    ASSERT_FALSE(sizingEdges.empty());
    EXPECT_EQ(sizingEdges.back(), WMSZ_RIGHT);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 960);
    EXPECT_EQ(client.bottom, 540);

    // Below the minimum: the tracking limits hold before the aspect rule is asked.
    XResizeWindow(x.get(), xwindow, 200, 100);
    XFlush(x.get());
    // xSize syncs on the connection that asked for 200 by 100, so the earlier width of 960 cannot
    // end this wait too soon.
    pump(100, [&] { return xSize().first >= 400; });
    // The limits raise the size to 400 by 225, which the aspect rule then leaves alone, as 400 * 9
    // / 16 = 225.
    EXPECT_EQ(xSize(), std::make_pair(400, 225));
}

TEST_F(OnScreen, AChangeOfDisplayIsAnnounced)
{
    seen.clear();
    SDL_Event event{};
    event.type = SDL_DISPLAYEVENT;
    event.display.event = SDL_DISPLAYEVENT_CONNECTED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    pump(20, [] { return saw(WM_DISPLAYCHANGE); });
    ASSERT_TRUE(saw(WM_DISPLAYCHANGE));
    for (const Seen& s : seen)
        if (s.message == WM_DISPLAYCHANGE) {
            // The low word carries the width and the high word the height.
            EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(s.lParam)), 1920);  // the Xvfb screen of desktop-test.sh
            EXPECT_EQ(HIWORD(static_cast<ULONG_PTR>(s.lParam)), 1080);
        }
}

TEST_F(OnScreen, KeysArriveAsKeyMessagesOfTheirWindow)
{
    seen.clear();
    // Key events name their SDL window by ID, and the focused one is taken as the target; without
    // focus the ID is 0.
    SDL_Window* window = SDL_GetKeyboardFocus();
    const Uint32 id = window ? SDL_GetWindowID(window) : 0;
    // Pushing into SDL's queue sets scancode and keycode directly, independent of the X server's
    // keyboard layout.
    const auto push = [id](SDL_Scancode scancode, SDL_Keycode keycode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
    };
    push(SDL_SCANCODE_2, SDLK_2, true);
    push(SDL_SCANCODE_2, SDLK_2, false);
    push(SDL_SCANCODE_KP_2, SDLK_KP_2, true);
    // The keypad press was pushed last, so once it has arrived the two messages for the main row's
    // 2 should be there as well.
    pump(20, [] { return sawWith(WM_KEYDOWN, VK_NUMPAD0 + 2); });
    EXPECT_TRUE(sawWith(WM_KEYDOWN, 0x32));
    EXPECT_TRUE(sawWith(WM_KEYUP, 0x32));
    EXPECT_TRUE(sawWith(WM_KEYDOWN, VK_NUMPAD0 + 2));  // the keypad's own code, not the game's 2
}

TEST_F(OnScreen, AWindowWithoutAShapeRuleTellsNoAspect)
{
    XSizeHints* hints = XAllocSizeHints();
    ASSERT_NE(hints, nullptr);
    long supplied = 0;
    // Reads the size hints back as a window manager would see them.
    ASSERT_TRUE(XGetWMNormalHints(x.get(), xwindow, hints, &supplied));
    EXPECT_EQ(hints->flags & PAspect, 0);
    // The minimum fields carry meaning only when this flag is set, so the comparison below depends
    // on it.
    ASSERT_NE(hints->flags & PMinSize, 0);
    // The frame's own smallest size with no frame around the client here.
    const MINMAXINFO defaults = platform::defaultMinMaxInfo(platform::frameExtentsOf(hwnd));
    EXPECT_EQ(hints->min_width, defaults.ptMinTrackSize.x);
    EXPECT_EQ(hints->min_height, defaults.ptMinTrackSize.y);
    XFree(hints);
}

TEST_F(OnScreen, AWindowTheProcedureDestroysWhileAskedItsSizeRulesIsLetGo)
{
    const auto make = [](const char* title) {
        return CreateWindowExA(0, kClass, title, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 60, 60, 320, 180, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    };
    // Its own rules, asked as it is first shown.
    const HWND shownOnce = make("Destroyed As It Shows");
    ASSERT_NE(shownOnce, nullptr);
    destroyAtSizeRules = shownOnce;
    ShowWindow(shownOnce, SW_SHOWNORMAL);
    EXPECT_EQ(platform::liveWindows(), std::vector<HWND>{hwnd});

    // Another window's, asked as the desktop's resize of the first settles: the walk over the
    // windows that asks them comes to the destroyed one next.
    const HWND later = make("Destroyed While Another Is Resized");
    ASSERT_NE(later, nullptr);
    ShowWindow(later, SW_SHOWNORMAL);
    pump(5);
    destroyAtSizeRules = later;
    XResizeWindow(x.get(), xwindow, 720, 300);
    XFlush(x.get());
    pump(250, [] { return platform::liveWindows().size() == 1; });
    EXPECT_EQ(platform::liveWindows(), std::vector<HWND>{hwnd});
    RECT client{};
    EXPECT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 720);
    EXPECT_EQ(client.bottom, 300);
}

}  // namespace
