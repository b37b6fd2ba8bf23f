// Linked as the game is (the desktop backend, and through it SDL with its D-Bus connection and
// fontconfig under the text), for the leak checker's test: opens a window on the desktop, draws a
// few frames with text, closes it and ends as the game ends. With the argument "leak" it first
// loses a block of its own, with "fontconfig-leak" a font pattern of its own, matched as the text
// formats match theirs: either must be reported.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/d2d.h"
#include "platform/win32.h"

namespace {

void* volatile lastBlock = nullptr;
FcPattern* volatile lastPattern = nullptr;

[[gnu::noinline]] void loseABlockOfOurOwn()
{
    lastBlock = std::malloc(48);
    lastBlock = nullptr;  // no pointer to it is left anywhere
}

[[gnu::noinline]] void loseAPatternOfOurOwn()
{
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    lastPattern = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    lastPattern = nullptr;  // the match is never destroyed
}

LRESULT CALLBACK probeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A frame with a line of text, through the graphics layer and fontconfig as the game's are drawn.
bool drawFramesWithText(HWND hwnd)
{
    ID2D1Factory* factory = nullptr;
    IDWriteFactory* write = nullptr;
    IDWriteTextFormat* format = nullptr;
    ID2D1HwndRenderTarget* target = nullptr;
    ID2D1SolidColorBrush* brush = nullptr;
    const D2D1_RENDER_TARGET_PROPERTIES properties{};
    const D2D1_HWND_RENDER_TARGET_PROPERTIES window{hwnd, {320, 240}, D2D1_PRESENT_OPTIONS_NONE};
    const D2D1_COLOR_F white{1, 1, 1, 1};
    bool drawn = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                   reinterpret_cast<void**>(&factory)) == S_OK &&
                 DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                                     reinterpret_cast<IUnknown**>(&write)) == S_OK &&
                 write->CreateTextFormat(L"Verdana", nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                         DWRITE_FONT_STRETCH_NORMAL, 24.0f, L"en-us", &format) == S_OK &&
                 factory->CreateHwndRenderTarget(&properties, &window, &target) == S_OK &&
                 target->CreateSolidColorBrush(&white, nullptr, &brush) == S_OK;
    for (int frame = 0; drawn && frame < 3; ++frame) {
        target->BeginDraw();
        const D2D1_COLOR_F black{0, 0, 0, 1};
        target->Clear(&black);
        const D2D1_RECT_F box{10, 10, 310, 60};
        target->DrawText(L"LEAK PROBE", 10, format, &box, brush, D2D1_DRAW_TEXT_OPTIONS_NONE,
                         DWRITE_MEASURING_MODE_NATURAL);
        drawn = target->EndDraw(nullptr, nullptr) == S_OK;
    }
    for (IUnknown* made : {static_cast<IUnknown*>(brush), static_cast<IUnknown*>(target),
                           static_cast<IUnknown*>(format), static_cast<IUnknown*>(write),
                           static_cast<IUnknown*>(factory)})
        if (made != nullptr) made->Release();
    return drawn;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "leak") == 0) loseABlockOfOurOwn();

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
    if (!drawFramesWithText(hwnd)) return 3;
    // After the layer's text: fontconfig has read its configuration, as in the game.
    if (std::strcmp(what, "fontconfig-leak") == 0) loseAPatternOfOurOwn();
    DestroyWindow(hwnd);
    return 0;
}
