// On a real desktop (X11 under openbox, or weston: through desktop-test.sh), a game frame left
// standing after the window was covered, resized or minimised is what a full redraw of that frame
// shows. The frames are the game's own drawing (its Renderer: ground, bases, cities, trails, blasts
// with their rims, glyph text), moving for a while and then still, so that the memory the backend
// hands out holds frames that differ; the full redraw is forced from here, as a lost device forces
// one: a new presenter, a new target, every band drawn and the whole frame sent.
// gtest before Xlib, whose macros (None, Bool, Status) would clash with gtest's names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "../TestWindow.h"
#include "../XWindowByName.h"
#include "platform/d2d.h"
#include "platform/win32.h"
#include "render/Renderer.h"

extern char** environ;

namespace {

constexpr const char* kClass = "StillFrameTestClass";
constexpr const char* kTitle = "Still Frame Test Window";
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kStill = 40;  // the scene moves up to this step, then stands still

std::unique_ptr<Renderer> renderer;  // the game's drawing, owning the factories, the format and the target
HWND window = nullptr;

LRESULT CALLBACK stillProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && renderer && renderer->renderTarget != nullptr) {
        // As the game's window procedure: the target follows the client, to 0 x 0 when minimised.
        const D2D1_SIZE_U size{LOWORD(static_cast<ULONG_PTR>(lParam)), HIWORD(static_cast<ULONG_PTR>(lParam))};
        renderer->renderTarget->Resize(&size);
        return 0;
    }
    if (message == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The client area as the screen shows it: 0xRRGGBB a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Picture&) const = default;
};

using Display_ = std::unique_ptr<Display, int (*)(Display*)>;

class StillFrames : public ::testing::Test {
protected:
    // One window for every test, as the game has: SDL 2.26 with libdecor can trip over events of a
    // destroyed window when the next one is made.
    static void SetUpTestSuite()
    {
        window = desktoptest::makeTestWindow(kClass, kTitle, stillProc, kWidth, kHeight);
        if (window == nullptr) return;
        renderer = std::make_unique<Renderer>();
        // The client of kWidth x kHeight, with the frame around it, as the game sizes its window.
        RECT outer{}, inner{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        MoveWindow(window, outer.left, outer.top, 2 * kWidth - inner.right, 2 * kHeight - inner.bottom, FALSE);
        ShowWindow(window, SW_SHOWNORMAL);
        D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                          reinterpret_cast<void**>(&renderer->factory));
        DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                            reinterpret_cast<IUnknown**>(&renderer->writeFactory));
        if (renderer->writeFactory)
            renderer->writeFactory->CreateTextFormat(L"Verdana", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                     DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 45.0f,
                                                     L"en-us", &renderer->textFormat);
    }
    static void TearDownTestSuite()
    {
        renderer.reset();
        if (window) DestroyWindow(window);
    }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr);
        ASSERT_NE(renderer->factory, nullptr);
        ASSERT_NE(renderer->textFormat, nullptr);
        ASSERT_NE(x, nullptr);
        wayland = std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
        for (int i = 0; i < 20; ++i) pass(0);
        ASSERT_TRUE(passUntil([this] { return client().right == kWidth && client().bottom == kHeight; }))
            << "a client of " << kWidth << " x " << kHeight << ", not " << client().right << " x " << client().bottom;
        if (wayland) {
            // The compositor's output window on the X server, and where the client area lies in it.
            const char* output = std::getenv("STILL_FRAME_OUTPUT_WINDOW");
            ASSERT_NE(output, nullptr) << "run through desktop-test.sh wayland_still";
            source = static_cast<Window>(std::strtoul(output, nullptr, 0));
            locate();
        } else {
            // The screen itself, where the client window lies on it.
            clientWindow = desktoptest::findByName(x.get(), DefaultRootWindow(x.get()), kTitle);
            ASSERT_NE(clientWindow, 0u);
            source = DefaultRootWindow(x.get());
            ASSERT_TRUE(passUntil([this] { return viewable(); })) << "the window manager shows the window";
        }
    }

    // One pass of the frame loop: the messages, then the scene at this step, as the game's render.
    void pass(int step)
    {
        step_ = step;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (renderer->renderTarget == nullptr) makeTarget();
        if (renderer->renderTarget == nullptr) return;
        renderer->renderTarget->BeginDraw();
        drawScene(step);
        if (renderer->renderTarget->EndDraw(nullptr, nullptr) == D2DERR_RECREATE_TARGET) {
            renderer->discardDeviceResources();
            renderer->renderTarget->Release();
            renderer->renderTarget = nullptr;
        }
    }
    void passes(int count, int step)
    {
        for (int i = 0; i < count; ++i) pass(step);
    }
    // Passes through the steps from `from` to `to`, one a pass.
    void moving(int from, int to)
    {
        for (int step = from; step <= to; ++step) pass(step);
    }

    void makeTarget()
    {
        RECT client{};
        GetClientRect(window, &client);
        const D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES windowProperties{
            window,
            {static_cast<UINT32>(client.right - client.left), static_cast<UINT32>(client.bottom - client.top)},
            D2D1_PRESENT_OPTIONS_NONE};
        if (FAILED(renderer->factory->CreateHwndRenderTarget(&properties, &windowProperties, &renderer->renderTarget)))
            return;
        if (FAILED(renderer->createDeviceResources(renderer->renderTarget, renderer->textFormat, renderer->factory))) {
            renderer->renderTarget->Release();
            renderer->renderTarget = nullptr;
        }
    }

    // A battle-like frame: what moves stops at kStill.
    static void drawScene(int step)
    {
        const float t = static_cast<float>(std::min(step, kStill));
        renderer->clear();
        renderer->fillRect(0.0f, 0.9f, 1.0f, 0.1f);
        for (int k = 0; k < 3; ++k) renderer->fillShape(renderer->baseGeometry, 0.05f + 0.42f * k, 0.88f, 2);
        for (int k = 0; k < 6; ++k)
            renderer->fillShape(k % 2 ? renderer->cityBackGeometry : renderer->cityFrontGeometry, 0.16f + 0.12f * k, 0.9f, 3);
        for (int i = 0; i < 8; ++i) {
            const float x0 = 0.08f + 0.11f * static_cast<float>(i);
            renderer->drawTrail(x0, 0.0f, x0 + 0.002f * static_cast<float>(i - 4) * t, 0.05f + 0.017f * t);
        }
        for (int j = 0; j < 3; ++j)
            renderer->fillCircle(0.2f + 0.3f * static_cast<float>(j), 0.45f + 0.1f * static_cast<float>(j % 2),
                                std::min(1.0f / 15.0f, 0.0008f * t * static_cast<float>(j + 1)), 1);
        renderer->drawNumber(1000u + 37u * static_cast<std::uint32_t>(t), 0, 0, 7);
        renderer->drawString(L"STILL FRAME", 12, 2, t >= kStill);
    }

    // The screen's picture of the client area while the scene stands at `step`, once two in a row
    // agree (a loaded machine may show the last frames late), within a few seconds.
    Picture capture(int step)
    {
        Picture last;
        for (int attempt = 0; attempt < 100; ++attempt) {
            pass(step);
            Picture now = grab(kWidth, kHeight);
            if (!now.pixels.empty() && now == last) return now;
            last = std::move(now);
            usleep(50000);
        }
        return last;
    }

    bool viewable()
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(x.get(), wayland ? source : clientWindow, &attributes) &&
               attributes.map_state == IsViewable;
    }

    // Nothing while the window cannot be read (not viewable): an X error, which this ignores.
    Picture grab(int width, int height)
    {
        Picture picture;
        XSync(x.get(), False);
        if (!viewable()) return picture;
        if (!wayland) {
            Window child = 0;
            XTranslateCoordinates(x.get(), clientWindow, source, 0, 0, &left, &top, &child);
        }
        XImage* image = XGetImage(x.get(), source, left, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) return picture;
        picture.width = width;
        picture.height = height;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, px, py) & 0xFFFFFF));
        XDestroyImage(image);
        return picture;
    }

    // Where the client area lies in the compositor's output: the box of a frame of one colour.
    void locate()
    {
        const D2D1_COLOR_F marker{0.2f, 0.8f, 0.4f, 1};
        const D2D1_COLOR_F black{0, 0, 0, 1};
        int found = 0;
        for (int attempt = 0; attempt < 100 && found != kWidth * kHeight; ++attempt) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            if (renderer->renderTarget == nullptr) makeTarget();
            ASSERT_NE(renderer->renderTarget, nullptr);
            renderer->renderTarget->BeginDraw();
            renderer->renderTarget->Clear(&marker);
            renderer->renderTarget->EndDraw(nullptr, nullptr);
            XWindowAttributes attributes{};
            XGetWindowAttributes(x.get(), source, &attributes);
            left = top = 0;
            const Picture whole = grab(attributes.width, attributes.height);
            int minX = whole.width, minY = whole.height, maxX = -1, maxY = -1;
            found = 0;
            for (int py = 0; py < whole.height; ++py)
                for (int px = 0; px < whole.width; ++px)
                    if (whole.pixels[static_cast<std::size_t>(py) * whole.width + px] == 0x33CC66) {
                        ++found;
                        minX = std::min(minX, px);
                        minY = std::min(minY, py);
                        maxX = std::max(maxX, px);
                        maxY = std::max(maxY, py);
                    }
            left = minX;
            top = minY;
            if (found != (maxX - minX + 1) * (maxY - minY + 1)) found = 0;  // one box, nothing over it
            usleep(50000);
        }
        ASSERT_EQ(found, kWidth * kHeight) << "the client area was not found whole in the compositor's output";
        renderer->renderTarget->BeginDraw();
        renderer->renderTarget->Clear(&black);
        renderer->renderTarget->EndDraw(nullptr, nullptr);
    }

    // How many pixels of two pictures of one size differ, and where the first is.
    static std::size_t differingPixels(const Picture& a, const Picture& b, std::size_t* first = nullptr)
    {
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            if (a.pixels[i] != b.pixels[i] && differing++ == 0 && first) *first = i;
        return differing;
    }

    // Whether the screen shows something else over a good part of the client area than it showed
    // (where the compositor places the covering window is its own choice).
    bool coveredSince(const Picture& uncovered)
    {
        const Picture now = grab(kWidth, kHeight);
        return now.pixels.size() == uncovered.pixels.size() && differingPixels(now, uncovered) > now.pixels.size() / 10;
    }

    // How many white pixels the screen shows at the client's place.
    long whiteShown()
    {
        const Picture now = grab(kWidth, kHeight);
        return static_cast<long>(std::count(now.pixels.begin(), now.pixels.end(), 0xFFFFFFu));
    }

    SDL_Window* sdlWindow()
    {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), kTitle) == 0) return w;
        return nullptr;
    }

    RECT client()
    {
        RECT r{};
        GetClientRect(window, &r);
        return r;
    }

    // Passes at the step drawn last until the condition holds, within a few seconds.
    bool passUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 300; ++i) {
            if (condition()) return true;
            pass(step_);
            usleep(10000);
        }
        return condition();
    }

    // The scene moves, stands still, goes through `disturb` (which may move it on while it lasts)
    // and stands still at its last step; then what the screen shows must be what it shows once
    // the frame is drawn and sent again in full.
    void expectStillFrameAsAFullRedraw(const std::function<void()>& disturb)
    {
        moving(0, kStill / 2);
        passes(10, kStill / 2);
        disturb();
        if (HasFatalFailure()) return;
        moving(kStill / 2, kStill);
        passes(30, kStill);
        const Picture still = capture(kStill);
        ASSERT_EQ(still.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);

        // The forced full redraw: the device reset SDL reports when the display loses its pixels.
        SDL_Event reset{};
        reset.type = SDL_RENDER_DEVICE_RESET;
        ASSERT_EQ(SDL_PushEvent(&reset), 1);
        passes(10, kStill);
        const Picture redrawn = capture(kStill);
        ASSERT_EQ(redrawn.pixels.size(), still.pixels.size());
        std::size_t first = 0;
        EXPECT_EQ(differingPixels(still, redrawn, &first), 0u)
            << "first at " << first % kWidth << "," << first / kWidth << ": still " << std::hex << still.pixels[first]
            << ", redrawn " << redrawn.pixels[first];
        // Not a frame of nothing: the scene's white, yellow and blue are there.
        EXPECT_GT(std::count(still.pixels.begin(), still.pixels.end(), 0xFFFFFFu), 1000);
    }

    static int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

    Display_ x{[] {
                   XSetErrorHandler(&StillFrames::ignoreXErrors);
                   return XOpenDisplay(nullptr);
               }(),
               XCloseDisplay};
    bool wayland = false;
    int step_ = 0;      // the scene's step drawn last
    Window source = 0;        // the X window the client area is read from
    Window clientWindow = 0;  // on X11, the client window
    int left = 0, top = 0;
};

TEST_F(StillFrames, CoveredAndUncoveredTheWindowShowsTheFrameInFull)
{
    expectStillFrameAsAFullRedraw([this] {
        const Picture uncovered = capture(kStill / 2);
        if (wayland) {
            // Another client's window of the output's size over everything, then gone.
            const char* cover = "/usr/bin/weston-fullscreen";
            char* const arguments[] = {const_cast<char*>(cover), const_cast<char*>("-w"), const_cast<char*>("1600"),
                                       const_cast<char*>("-h"), const_cast<char*>("1000"), nullptr};
            pid_t child = 0;
            ASSERT_EQ(posix_spawn(&child, cover, nullptr, nullptr, arguments, environ), 0) << "no " << cover;
            EXPECT_TRUE(passUntil([&] { return coveredSince(uncovered); })) << "covered by " << cover;
            moving(kStill / 2, kStill * 3 / 4);  // the scene moves on, out of sight
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        } else {
            // A window of another client over most of the client area, then gone.
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = WhitePixel(x.get(), DefaultScreen(x.get()));
            const Window cover = XCreateWindow(x.get(), DefaultRootWindow(x.get()), left + 40, top + 30, kWidth - 80,
                                               kHeight - 60, 0, CopyFromParent, InputOutput, CopyFromParent,
                                               CWOverrideRedirect | CWBackPixel, &attributes);
            XMapRaised(x.get(), cover);
            XSync(x.get(), False);
            EXPECT_TRUE(passUntil([&] { return coveredSince(uncovered); })) << "covered by another client's window";
            moving(kStill / 2, kStill * 3 / 4);
            XDestroyWindow(x.get(), cover);
            XSync(x.get(), False);
        }
    });
}

TEST_F(StillFrames, ResizedAndBackTheWindowShowsTheFrameInFull)
{
    expectStillFrameAsAFullRedraw([this] {
        SDL_Window* w = sdlWindow();
        ASSERT_NE(w, nullptr);
        SDL_SetWindowSize(w, kWidth * 3 / 4, kHeight * 3 / 4);
        ASSERT_TRUE(passUntil([this] { return client().right == kWidth * 3 / 4; })) << "the desktop's resize";
        moving(kStill / 2, kStill * 3 / 4);
        SDL_SetWindowSize(w, kWidth, kHeight);
        ASSERT_TRUE(passUntil([this] { return client().right == kWidth && client().bottom == kHeight; }));
    });
}

TEST_F(StillFrames, MinimisedAndRestoredTheWindowShowsTheFrameInFull)
{
    expectStillFrameAsAFullRedraw([this] {
        SDL_Window* w = sdlWindow();
        ASSERT_NE(w, nullptr);
        SDL_MinimizeWindow(w);  // as the title bar's button does
        if (wayland) {
            // The compositor hides the window and tells the game nothing: it draws on, unseen,
            // until the compositor's window switcher (Super+Tab) brings the window back.
            ASSERT_TRUE(passUntil([this] { return whiteShown() == 0; })) << "hidden by the compositor";
            moving(kStill / 2, kStill * 3 / 4);
            const auto press = [this](KeySym key, bool down) {
                XTestFakeKeyEvent(x.get(), XKeysymToKeycode(x.get(), key), down ? True : False, CurrentTime);
                XSync(x.get(), False);
            };
            press(XK_Super_L, true);
            press(XK_Tab, true);
            press(XK_Tab, false);
            press(XK_Super_L, false);
            ASSERT_TRUE(passUntil([this] { return whiteShown() > 1000; })) << "shown again by the compositor";
        } else {
            ASSERT_TRUE(passUntil([this] { return client().right == 0; })) << "minimised by the window manager";
            moving(kStill / 2, kStill * 3 / 4);  // frames drawn while minimised
            SDL_RestoreWindow(w);
            ASSERT_TRUE(passUntil([this] { return client().right == kWidth; })) << "restored by the window manager";
        }
    });
}

}  // namespace
