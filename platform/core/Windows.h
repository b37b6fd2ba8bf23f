// What a backend (headless or desktop) and the test harness may do to the core's windows and
// queue beyond the Win32 calls themselves: find the game's windows, apply a user's resize or
// sizing drag the way the Windows frame does, post keys, and end or reset the message loop.
// Game code never includes this.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/WindowSystem.h"
#include "platform/win32.h"

namespace platform {

// The live windows of the process, oldest first.
std::vector<HWND> liveWindows();
// The oldest live window (the game has only one), or nullptr.
HWND mainWindow();
// The frame the backend reported for a core window ({0,0,0,0} for an unknown handle).
FrameExtents frameExtentsOf(HWND hwnd);
bool isWindowVisible(HWND hwnd);
bool isWindowMinimized(HWND hwnd);

// The key message's lParam as the keyboard driver builds it: repeat count 1, the transition and
// previous-state bits for a release, and the context bit (29) when Alt is held.
LPARAM keyMessageLParam(bool release, bool altHeld);

// The desktop gave the client area a new size (a maximise, a snap, a script's resize): new
// rectangles keeping the top-left corner, WM_SIZE, and the update region per the class's redraw
// styles; the paint follows from the queue. FALSE for an unknown handle or a size below 0.
BOOL applyClientSize(HWND hwnd, int clientWidth, int clientHeight);

// A user's drag of the sizing frame at edge (WMSZ_*) that proposes this outer rectangle, as the
// Windows sizing loop runs it: WM_ENTERSIZEMOVE; WM_GETMINMAXINFO and the dragged edges clamped to
// the tracking limits; WM_SIZING, whose handler may correct the rectangle; the result applied
// (new rectangles, WM_SIZE, update region) and painted at once with WM_PAINT; WM_EXITSIZEMOVE.
// FALSE for an unknown handle or an edge outside WMSZ_LEFT..WMSZ_BOTTOMRIGHT.
BOOL applyUserSizing(HWND hwnd, WPARAM edge, RECT proposedOuter);
// The same drag, proposing a client size: the edges named by edge move, the others stay.
BOOL applyUserSizingClient(HWND hwnd, WPARAM edge, int clientWidth, int clientHeight);

// The default tracking limits the frame offers in WM_GETMINMAXINFO for a window with this frame.
MINMAXINFO defaultMinMaxInfo(const FrameExtents& frame);

// The next PeekMessageA on this thread returns WM_QUIT (code 0) ahead of anything queued, without
// counting as a quit request of the game: how a harness stops a run that never quits by itself.
void endMessageLoop();
// The code of the first PostQuitMessage made on this thread since the last reset, if any.
std::optional<int> firstQuitRequest();

// How many CoInitialize calls of this thread are not yet matched by CoUninitialize.
int comInitializationCount();

// Forgets every window and class without sending them anything, and empties this thread's queue
// and quit state: a clean slate between tests. Backends reset their own state themselves.
void resetCore();

}  // namespace platform
