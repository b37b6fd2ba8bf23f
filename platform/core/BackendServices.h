// What a backend (headless or desktop) may do to the core's windows and queue beyond the Win32
// calls themselves: apply a user's resize or sizing drag the way the Windows frame does, build key
// messages, end or reset the message loop, and learn the executable's path. Only backends include
// this; test harnesses reach the core through platform/core/HarnessServices.h and their backend.
#pragma once

#include <optional>
#include <string>

#include "platform/core/WindowFacts.h"
#include "platform/core/WindowSystem.h"
#include "platform/win32.h"

namespace platform {

// The key message's context code: set in lParam while Alt is held (KF_ALTDOWN of the high word).
constexpr LPARAM kAltHeldBit = LPARAM{KF_ALTDOWN} << 16;

// The key message's lParam as the keyboard driver builds it: repeat count 1, the transition and
// previous-state bits for a release, and the context code when Alt is held.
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
// The outer rectangle that drag would end at (tracking limits, then WM_SIZING's correction), with
// nothing applied: what to ask the desktop for before the window changes. Nothing for an unknown
// handle or edge, or when the window procedure destroyed its window meanwhile.
std::optional<RECT> userSizingResult(HWND hwnd, WPARAM edge, RECT proposedOuter);
// The same drag, proposing a client size: the edges named by edge move, the others stay.
BOOL applyUserSizingClient(HWND hwnd, WPARAM edge, int clientWidth, int clientHeight);

// The next PeekMessageA on this thread returns WM_QUIT (code 0) ahead of anything queued, without
// counting as a quit request of the game: how a run that never quits by itself is stopped.
void endMessageLoop();

// Forgets every window and class without sending them anything, and empties this thread's queue
// and quit state: a clean slate between tests. Backends reset their own state themselves.
void resetCore();

// The path of the running executable as the system knows it, in Windows form: ERROR_SUCCESS, or
// the Win32 error GetModuleFileNameA fails with.
DWORD processExecutablePath(std::string& path);

}  // namespace platform
