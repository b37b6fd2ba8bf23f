// The desktop backend's one rule for calling the window procedure while it holds windows: the
// procedure may destroy any window, the one it was called for included, or make new ones. So
// after a call that may reach the procedure a window is found again by its handle, and a walk
// over the windows goes over the handles there as it begins, finding each one at its turn.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/win32.h"

namespace platform::desktop {

template <typename Window>
using WindowsByHandle = std::map<HWND, std::unique_ptr<Window>>;

// The window of hwnd, or nullptr when there is none (any more). The core never hands out a
// destroyed window's handle again, so a handle found is the same window.
template <typename Window>
Window* windowOf(const WindowsByHandle<Window>& windows, HWND hwnd)
{
    const auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// Runs call, which may reach the window procedure, and then finds hwnd's window again: nullptr
// when the call destroyed it.
template <typename Window, typename Call>
Window* callThenFind(const WindowsByHandle<Window>& windows, HWND hwnd, Call&& call)
{
    call();
    return windowOf(windows, hwnd);
}

// visit(window) for every window there as the walk begins that is still there at its turn;
// windows made during the walk wait for the next one.
template <typename Window, typename Visit>
void forEachWindow(const WindowsByHandle<Window>& windows, Visit&& visit)
{
    std::vector<HWND> handles;
    handles.reserve(windows.size());
    for (const auto& entry : windows) handles.push_back(entry.first);
    for (const HWND hwnd : handles)
        if (Window* w = windowOf(windows, hwnd)) visit(*w);
}

}  // namespace platform::desktop
