// Linked as the game is (the desktop backend, and through it SDL with its D-Bus connection), for the
// leak checker's test: opens a window on the desktop, pumps a few passes, closes it and ends as the
// game ends. With the argument "leak" it first loses a block of its own, which must be reported.
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

namespace {

void* volatile lastBlock = nullptr;

[[gnu::noinline]] void loseABlockOfOurOwn()
{
    lastBlock = std::malloc(48);
    lastBlock = nullptr;  // no pointer to it is left anywhere
}

LRESULT CALLBACK probeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) loseABlockOfOurOwn();

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &probeProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "LeakProbeClass";
    RegisterClassExA(&windowClass);
    const HWND hwnd = CreateWindowExA(0, "LeakProbeClass", "Leak Probe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 320, 240, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 2;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG msg{};
    for (int pass = 0; pass < 10; ++pass)
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    DestroyWindow(hwnd);
    return 0;
}
