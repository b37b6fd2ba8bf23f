// The whole program on the headless backend: start-up, the single-instance rule, the window's size,
// its sizing rules, the frame loop's passes and the ways it ends.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "app/WinMain.h"
#include "app/WindowIdentity.h"
#include "game/GameState.h"
#include "platform/headless/control.h"
#include "screens/TitleScreen.h"

namespace {

namespace headless = platform::headless;


// GameState outlives a run of the program, so give the next run what a fresh process would have.
void freshProcess(float dpi = 96.0f, RECT workArea = headless::Settings{}.workArea)
{
    // The headless machine is reset before it is configured, and the game state is renewed after
    // that. Members with plain state are replaced by assigning a newly constructed value; the
    // renderer and the sound player are rebuilt in place further down.
    headless::reset();
    headless::Settings settings;
    settings.dpi = dpi;
    settings.workArea = workArea;
    ASSERT_TRUE(headless::configure(settings));
    GameState& game = GameState::instance();
    game.clearStacks();
    game.currentScreen.reset();
    game.mode = GameMode::Title;
    game.highScores = HighScoreTable();
    game.menu = MenuModel();
    game.level = LevelState();
    game.initials = InitialsEntry();
    game.input = InputMap();
    // The renderer, and the sound player after it, is destroyed and constructed again in the same
    // storage. The old object's destructor runs first and the address stays the same. Each
    // destructor call must be followed at once by its placement new: a use of the member in
    // between, or a second destruction, would act on an object that no longer exists.
    game.renderer.~Renderer();
    new (&game.renderer) Renderer();
    game.sound.~SoundPlayer();
    new (&game.sound) SoundPlayer();
}

// A client rectangle starts at 0, 0, so right and bottom are also the width and the height; some
// tests below compare them directly.
RECT clientOf(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// Looks the window up by class and title on each call instead of keeping a handle, so call it from
// a pass hook, while the program is running and its window exists.
HWND gameWindow() { return FindWindowA(kClassName, kWindowTitle); }

// Runs the program to its end on the calling thread. When the frame loop is expected to start, a
// pass hook has to be set beforehand and has to bring about the end, or this call does not return.
int runWinMain() { return WinMain(nullptr, nullptr, nullptr, 0); }

// The starting client area: 1280 by 720 device-independent pixels at the desktop's DPI.
struct StartingSize {
    // 96 DPI means one physical pixel per device-independent pixel. 120 DPI scales by 120 / 96 =
    // 1.25, so 1280 by 720 becomes 1600 by 900.
    float dpi;
    LONG width, height;  // physical pixels
};

class WinMainStartingSize : public ::testing::TestWithParam<StartingSize> {};

TEST_P(WinMainStartingSize, ClientAreaAndFrameAreTheScaledSize)
{
    const StartingSize expected = GetParam();
    freshProcess(expected.dpi);
    RECT client{};
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 1) {
            // Measured inside the hook, while the window is open, and compared after WinMain has
            // returned. The locals are captured by reference, so they must outlive the run.
            client = clientOf(gameWindow());
            headless::postClose();
        }
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(client.right - client.left, expected.width);
    EXPECT_EQ(client.bottom - client.top, expected.height);
    ASSERT_TRUE(headless::lastFrame().has_value());
    EXPECT_EQ(headless::lastFrame()->width, expected.width);
    EXPECT_EQ(headless::lastFrame()->height, expected.height);
}

// The last argument names each case from its DPI, such as "At96Dpi". GoogleTest needs these names
// to be unique, and the cast drops fractions, so 96.0 and 96.5 would collide.
INSTANTIATE_TEST_SUITE_P(WinMain, WinMainStartingSize,
                         ::testing::Values(StartingSize{96.0f, 1280, 720}, StartingSize{120.0f, 1600, 900}),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param.dpi)) + "Dpi"; });

// On a desktop smaller than the game's window, the window opens within the tracking limits, and
// the game's own rules then size it: its move to the measured frame is kept to the maximised size
// its WM_GETMINMAXINFO allows, the work area with the frame's borders hung off its sides.
TEST(WinMain, OnASmallDesktopTheWindowOpensWithinTheWorkArea)
{
    freshProcess(96.0f, RECT{0, 0, 1024, 600});
    RECT outer{};
    RECT client{};
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 1) {
            GetWindowRect(gameWindow(), &outer);
            client = clientOf(gameWindow());
            headless::postClose();
        }
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    // The work area of 1024 by 600 grows by 16 each way, 8 for the border on either side, which
    // gives 1040 by 616. The frame then takes 16 off the width and 39 off the height, leaving a
    // client area of 1024 by 577.
    EXPECT_EQ(outer.right, 1040);
    EXPECT_EQ(outer.bottom, 616);
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 577);
    ASSERT_TRUE(headless::lastFrame().has_value());
    EXPECT_EQ(headless::lastFrame()->width, 1024);
    EXPECT_EQ(headless::lastFrame()->height, 577);
}

TEST(WinMain, TheFirstPaintDrawsTheTitleBeforeTheLoop)
{
    freshProcess();
    // Starts at -1, a count that cannot occur, so a hook that never ran fails the comparison with
    // 1.
    std::int64_t presentsAtFirstPass = -1;
    bool titleAtFirstPass = false;
    headless::setPassHook([&](std::int64_t pass) {
        // Passes count from 0, and the hook runs ahead of the pass's own message and drawing. A
        // frame already counted here can therefore only come from before the loop.
        if (pass == 0) {
            presentsAtFirstPass = headless::presentCount();
            titleAtFirstPass = dynamic_cast<TitleScreen*>(GameState::instance().currentScreen.get()) != nullptr;
            headless::postClose();
        }
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(presentsAtFirstPass, 1);
    EXPECT_TRUE(titleAtFirstPass);
}

TEST(WinMain, ClosingEndsTheLoopWithoutAnotherFrame)
{
    freshProcess();
    std::int64_t closedAt = -1;
    std::int64_t presentsWhenQuitTaken = -1;
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 5) {
            closedAt = pass;
            headless::postClose();
        }
        // The close posted in pass 5 is handled in that same pass, and the quit message it causes
        // is taken in pass 6. This reads the count at the start of pass 6, so a frame drawn while
        // quitting would make the final count differ.
        if (closedAt >= 0 && pass == closedAt + 1) presentsWhenQuitTaken = headless::presentCount();
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(headless::currentPass(), closedAt + 1);  // the pass that took the quit was the last
    EXPECT_GE(presentsWhenQuitTaken, 0);
    EXPECT_EQ(headless::presentCount(), presentsWhenQuitTaken);  // and it drew nothing
}

TEST(WinMain, EnterOnTheTitleStartsAGameThroughTheWholeRoad)
{
    freshProcess();
    headless::setPassHook([](std::int64_t pass) {
        if (pass == 3) headless::postKeyDown(VK_RETURN);
        if (pass == 4) headless::postKeyUp(VK_RETURN);
        if (pass == 6) headless::postClose();
    });
    EXPECT_EQ(runWinMain(), 0);
    // The mode can still be read after WinMain has returned because GameState outlives the run.
    EXPECT_EQ(GameState::instance().mode, GameMode::LevelStart);
}

TEST(WinMain, EscapeOnTheTitleQuits)
{
    freshProcess();
    headless::setPassHook([](std::int64_t pass) {
        if (pass == 2) headless::postKeyDown(VK_ESCAPE);
        if (pass == 50) headless::postClose();  // not reached when Escape works
    });
    EXPECT_EQ(runWinMain(), 0);
    // The bound lies well below 50, so it tells a quit through Escape from the fallback close
    // without fixing the exact pass.
    EXPECT_LT(headless::currentPass(), 10);
}

TEST(WinMain, SystemKeysStillReachTheGame)
{
    freshProcess();
    std::uint32_t held = 0;
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 2) headless::postKeyDown(VK_LEFT);
        // With Alt held, Windows reports a key's release as WM_SYSKEYUP instead of WM_KEYUP. If
        // that message were not passed on to the input map, the Left bit would stay set in
        // input.current.
        if (pass == 3) headless::postKeyUp(VK_LEFT, true);  // released while Alt is held
        if (pass == 5) {
            held = GameState::instance().input.current;
            headless::postClose();
        }
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(held, 0u);
}

TEST(WinMain, QueuedMessagesAreTakenOnePerPassAndEveryPassStillDraws)
{
    freshProcess();
    std::vector<std::uint32_t> keysDown;
    std::vector<std::int64_t> presents;
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 1) {
            headless::postKeyDown(VK_UP);
            headless::postKeyDown(VK_LEFT);
            headless::postKeyDown(VK_RIGHT);
        }
        // Pass 1 takes Up after its hook has queued all three keys, so the hook of pass 2 sees Up
        // alone. Pass 2 takes Left and pass 3 takes Right, so the hook of pass 4 sees all three
        // bits.
        if (pass >= 2 && pass <= 4) {
            keysDown.push_back(GameState::instance().input.current);
            presents.push_back(headless::presentCount());
        }
        if (pass == 4) headless::postClose();
    });
    EXPECT_EQ(runWinMain(), 0);
    constexpr auto up = static_cast<std::uint32_t>(InputAction::Up);
    constexpr auto left = static_cast<std::uint32_t>(InputAction::Left);
    constexpr auto right = static_cast<std::uint32_t>(InputAction::Right);
    EXPECT_EQ(keysDown, (std::vector<std::uint32_t>{up, up | left, up | left | right}));
    ASSERT_EQ(presents.size(), 3u);
    EXPECT_EQ(presents[1] - presents[0], 1);
    EXPECT_EQ(presents[2] - presents[1], 1);
}

TEST(WinMain, DrawingTheMenuOverTheTallyOverTheBattleLeavesTheStackAsItWas)
{
    freshProcess();
    std::vector<std::vector<const ScreenBase*>> stacks;
    headless::setPassHook([&](std::int64_t pass) {
        GameState& game = GameState::instance();
        if (pass == 2) {
            // The modes are walked in the order of play, so that the battle and then the tally are
            // in place before the menu is laid over them.
            game.setMode(GameMode::NewGame, false);
            game.setMode(GameMode::Playing, false);
            game.setMode(GameMode::LevelDone, false);
            game.setMode(GameMode::Menu, true);
        }
        if (pass >= 3 && pass <= 5) {
            // MenuScreen::render draws what it covers through renderScreenBeneath. Recording the
            // pointers, and not just the count, would also reveal a screen that was swapped or
            // reordered by that drawing. They serve only for comparison and must not be
            // dereferenced after the run, when the screens may be gone.
            std::vector<const ScreenBase*> stack;
            for (const auto& screen : game.screens) stack.push_back(screen.get());
            stacks.push_back(stack);
        }
        if (pass == 5) headless::postClose();
    });
    const std::int64_t presentsBefore = headless::presentCount();
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_GT(headless::presentCount(), presentsBefore);
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0].size(), 2u);
    EXPECT_EQ(stacks[1], stacks[0]);
    EXPECT_EQ(stacks[2], stacks[0]);
    EXPECT_EQ(GameState::instance().mode, GameMode::Menu);
}

// A screen that asks for the end of the program on every update.
class EndingScreen : public ScreenBase {
public:
    void reserved() override {}
    void render() override { GameState::instance().renderer.clear(); }
    bool update(std::int64_t nowNs) override
    {
        advanceClock(nowNs);
        ++updates;
        // Returning false is the request to end; the other screens' updates return true.
        return false;
    }
    int updates = 0;
};

TEST(WinMain, AScreenAskingToEndStopsTheLoopAfterItsPassIsDrawn)
{
    freshProcess();
    std::int64_t presentsAtHandOver = -1;
    headless::setPassHook([&](std::int64_t pass) {
        if (pass == 2) {
            // Put in place directly, before pass 2 updates, so that pass 2 is the first to call
            // the new screen's update. The present count is read at the same point, before that
            // pass draws.
            GameState::instance().currentScreen = std::make_unique<EndingScreen>();
            presentsAtHandOver = headless::presentCount();
        }
        if (pass == 50) headless::postClose();  // not reached when the request works
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(headless::currentPass(), 3);  // pass 2 asked, pass 3 took the quit message
    EXPECT_EQ(headless::presentCount(), presentsAtHandOver + 1);  // pass 2 still drew
    // The screen is still the current one after the run, so its counter can be read. A count of 1
    // shows that pass 3 did not update it again.
    const auto* ending = dynamic_cast<EndingScreen*>(GameState::instance().currentScreen.get());
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->updates, 1);
}

TEST(WinMain, ARunningCopyIsBroughtToTheFrontAndNothingOpens)
{
    struct Case {
        int showCommand;
        // The show commands the running copy should receive: none for a window in its normal
        // state, one SW_RESTORE for a minimised one. Both are then brought to the foreground once.
        std::vector<int> expectedShows;
    };
    for (const Case& c : {Case{SW_SHOWNORMAL, {}}, Case{SW_SHOWMINIMIZED, {SW_RESTORE}}}) {
        freshProcess();
        headless::simulateRunningCopy(c.showCommand);
        EXPECT_EQ(runWinMain(), 0);
        ASSERT_TRUE(headless::runningCopy().has_value());
        EXPECT_EQ(headless::runningCopy()->showCalls, c.expectedShows) << c.showCommand;
        EXPECT_EQ(headless::runningCopy()->foregroundCalls, 1);
        EXPECT_EQ(headless::presentCount(), 0);
        EXPECT_EQ(headless::currentPass(), -1);  // no frame loop ran
        // Takes the simulated copy away again, so that a later start does not find one and end
        // early.
        headless::simulateRunningCopy(std::nullopt);
    }
}

TEST(GameApp, DraggingKeeps16By9AndTheMinimumSize)
{
    struct Case {
        WPARAM edge;
        int proposedW, proposedH;
        int expectedW, expectedH;
    };
    // Dragging the right edge keeps the width: 1000 × 9 / 16 = 562.5, cut to 562. Dragging the top
    // keeps the height: 450 × 16 / 9 = 800. The top-left case follows its width, 640 giving 360.
    // The last proposal is below the minimum and is raised to 400 by 225, which is 16:9 as well.
    const Case cases[] = {
        {WMSZ_RIGHT, 1000, 500, 1000, 562},
        {WMSZ_TOP, 1000, 450, 800, 450},
        {WMSZ_TOPLEFT, 640, 100, 640, 360},
        {WMSZ_BOTTOMRIGHT, 100, 100, 400, 225},
    };
    for (const Case& c : cases) {
        freshProcess();
        RECT client{};
        headless::setPassHook([&](std::int64_t pass) {
            if (pass == 1) {
                headless::dragSizing(c.edge, c.proposedW, c.proposedH);
                client = clientOf(gameWindow());
                headless::postClose();
            }
        });
        EXPECT_EQ(runWinMain(), 0);
        EXPECT_EQ(client.right - client.left, c.expectedW) << c.edge;
        EXPECT_EQ(client.bottom - client.top, c.expectedH) << c.edge;
    }
}

TEST(GameApp, ResizingResizesTheTargetAndTheFrames)
{
    freshProcess();
    headless::setPassHook([](std::int64_t pass) {
        if (pass == 1) headless::resizeClient(640, 360);
        // Closing waits until pass 4, which leaves passes after the resize to draw at the new
        // size; lastFrame then holds one of those.
        if (pass == 4) headless::postClose();
    });
    EXPECT_EQ(runWinMain(), 0);
    ASSERT_TRUE(headless::lastFrame().has_value());
    EXPECT_EQ(headless::lastFrame()->width, 640);
    EXPECT_EQ(headless::lastFrame()->height, 360);
}

TEST(GameApp, ALostDeviceSkipsExactlyOneFrame)
{
    freshProcess();
    std::vector<std::int64_t> presents;
    headless::setPassHook([&](std::int64_t pass) {
        // Read at the start of each pass, so presents[n + 1] - presents[n] is the number of frames
        // pass n presented. A lost present is not in this count but in lostPresentCount.
        presents.push_back(headless::presentCount());
        if (pass == 2) headless::loseDeviceOnNextPresent();
        if (pass == 6) headless::postClose();
    });
    EXPECT_EQ(runWinMain(), 0);
    EXPECT_EQ(headless::lostPresentCount(), 1);
    // Passes 2 (lost) and then 3 (the target rebuilt and drawn): one frame missing, the rest there.
    ASSERT_GE(presents.size(), 6u);
    EXPECT_EQ(presents[3] - presents[2], 0);
    EXPECT_EQ(presents[4] - presents[3], 1);
    EXPECT_EQ(presents[5] - presents[4], 1);
}

// After a lost device the target is made anew at the client's size; a client past the surface
// limit cannot have one, so frames are skipped until the window is small enough again.
TEST(GameApp, AClientPastTheSurfaceLimitSkipsFramesAndTheGamePlaysOn)
{
    freshProcess();
    std::vector<std::int64_t> presents;
    headless::setPassHook([&](std::int64_t pass) {
        presents.push_back(headless::presentCount());
        if (pass == 2) {
            // The client is enlarged before the device is lost, so the rebuilding that follows the
            // loss already meets the oversized client.
            headless::resizeClient(16400, 90);
            headless::loseDeviceOnNextPresent();
        }
        if (pass == 8) headless::resizeClient(640, 360);
        if (pass == 12) headless::postClose();
    });
    EXPECT_EQ(runWinMain(), 0);
    ASSERT_GE(presents.size(), 12u);
    // Covers passes 4 to 7. The count for pass 8 is read before that pass's hook makes the window
    // smaller.
    EXPECT_EQ(presents[8] - presents[4], 0) << "no target, no frame";
    // Covers passes 9 and 10 and asks only for some frame, so it does not depend on the exact pass
    // in which the target comes back.
    EXPECT_GT(presents[11] - presents[9], 0) << "drawing again once the window fits";
    ASSERT_TRUE(headless::lastFrame().has_value());
    EXPECT_EQ(headless::lastFrame()->width, 640);
}

}  // namespace
