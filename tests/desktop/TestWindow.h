// The desktop tests' window of the core: its class registered, the window made with the game's
// frame style at the origin.
#pragma once

#include "platform/win32.h"

namespace desktoptest {

inline HWND makeTestWindow(const char* className, const char* title, WNDPROC procedure, int width, int height)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
    return CreateWindowExA(0, className, title, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 0, width,
                           height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace desktoptest
