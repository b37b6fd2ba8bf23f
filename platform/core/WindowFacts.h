// What the core's windows look like from outside the game: read-only facts that backends and test
// harnesses alike may ask for. Game code never includes this.
#pragma once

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

// The default tracking limits the frame offers in WM_GETMINMAXINFO for a window with this frame.
MINMAXINFO defaultMinMaxInfo(const FrameExtents& frame);

}  // namespace platform
