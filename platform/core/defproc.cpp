// The default window procedure: the behaviours the game leaves to Windows (closing, Alt+F4,
// validating a paint nobody drew); everything else is answered with 0.
#include "platform/core/BackendServices.h"
#include "platform/win32.h"

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;  // creation goes on
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        // A paint that nobody answered still empties the update region, or it would come forever.
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & platform::kAltHeldBit) != 0)
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);  // low four bits are the system's
        return 0;
    default:
        return 0;
    }
}
