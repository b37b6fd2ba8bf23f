// Program entry: one running copy only, the process set-up, and the frame loop that runs the game.
#include "app/WinMain.h"

#include "app/Clock.h"
#include "app/GameApp.h"
#include "app/WindowIdentity.h"
#include "game/GameState.h"
#include "platform/d2d.h"

namespace {

constexpr int kQuitOnFailure = 1;

// A copy already runs: bring its window to the front (restored if minimised) and let it be.
bool activateRunningCopy()
{
    const HWND running = FindWindowA(kClassName, kWindowTitle);
    if (running == nullptr) return false;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(running, &placement);
    if (placement.showCmd == SW_SHOWMINIMIZED) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

void runFrameLoop(GameApp& app)
{
    MSG msg{};
    for (;;) {
        // At most one message per pass, without waiting for one.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.message == WM_QUIT) return;  // this pass neither updates nor draws
        }
        // Read before the input dispatch, and used even for a screen that the dispatch creates.
        const std::int64_t now = nowNanoseconds();
        GameState& game = GameState::instance();
        game.dispatchInput();
        if (game.currentScreen && !game.currentScreen->update(now)) PostQuitMessage(kQuitOnFailure);
        if (app.render() == E_OUTOFMEMORY) PostQuitMessage(kQuitOnFailure);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (activateRunningCopy()) return 0;  // the second copy creates nothing and leaves COM alone

    HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);  // result ignored
    if (FAILED(CoInitialize(nullptr))) return 0;

    // Zero-filled: the window procedure sees zero frame sizes until they are measured.
    GameApp app{};
    if (SUCCEEDED(app.initialize())) {
        runFrameLoop(app);
        // The audio engine ends before COM, so that its mixing thread is not still running while the
        // process exits (under Wine that can take the process down with a non-zero status).
        GameState::instance().sound.releaseEngine();
    }

    // GameState and the window are left for the operating system to reclaim.
    CoUninitialize();
    return 0;
}
