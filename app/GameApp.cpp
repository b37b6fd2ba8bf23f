// The application object: start-up of game, sound, graphics and window; the window procedure; and
// one frame's drawing with recovery from a lost device.
#include "app/GameApp.h"

#include <cmath>

#include "app/WindowRules.h"
#include "app/WindowIdentity.h"
#include "game/GameState.h"
#include "platform/d2d.h"

namespace {

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;  // no maximise box
constexpr int kWindowExtraBytes = sizeof(LONG_PTR);  // one pointer-sized value
constexpr float kReferenceWidth = 1280.0f;           // client size in DIPs
constexpr float kReferenceHeight = 720.0f;
constexpr float kReferenceDpi = 96.0f;
constexpr const wchar_t* kFontFamily = L"Veranda";
constexpr float kFontSize = 45.0f;  // DIPs; only the glyph images are drawn with it
constexpr const wchar_t* kLocale = L"en-us";

GameApp* appOf(HWND hwnd)
{
    return reinterpret_cast<GameApp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

HRESULT GameApp::initialize()
{
    GameState& game = GameState::instance();
    if (!game.initialize()) return E_FAIL;

    HRESULT hr = game.sound.initialize();
    if (FAILED(hr)) return hr;

    Renderer& renderer = game.renderer;
    hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                           reinterpret_cast<void**>(&renderer.factory));
    if (FAILED(hr)) return hr;
    hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                             reinterpret_cast<IUnknown**>(&renderer.writeFactory));
    if (FAILED(hr)) return hr;
    hr = renderer.writeFactory->CreateTextFormat(kFontFamily, nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                 DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, kFontSize,
                                                 kLocale, &renderer.textFormat);
    if (FAILED(hr)) return hr;
    hr = renderer.textFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    if (FAILED(hr)) return hr;
    hr = renderer.textFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    if (FAILED(hr)) return hr;

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &GameApp::windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = kWindowExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);  // a failure shows as a failed window creation below

    // Outer size first set to the client size wanted at the desktop DPI; corrected below.
    FLOAT dpiX = 0;
    FLOAT dpiY = 0;
    renderer.factory->GetDesktopDpi(&dpiX, &dpiY);
    const int width = static_cast<int>(std::ceil(dpiX * kReferenceWidth / kReferenceDpi));
    const int height = static_cast<int>(std::ceil(dpiY * kReferenceHeight / kReferenceDpi));

    hwnd = CreateWindowExA(0, kClassName, kWindowTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, width, height,
                           nullptr, nullptr, instance, this);
    if (hwnd == nullptr) return E_FAIL;

    RECT client{};
    GetClientRect(hwnd, &client);
    frameWidth = width - (client.right - client.left);
    frameHeight = height - (client.bottom - client.top);

    RECT outer{};
    GetWindowRect(hwnd, &outer);
    MoveWindow(hwnd, outer.left, outer.top, width + frameWidth, height + frameHeight, FALSE);

    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);  // the first paint draws the title before the frame loop starts
    return S_OK;
}

HRESULT GameApp::render()
{
    GameState& game = GameState::instance();
    Renderer& renderer = game.renderer;

    if (renderer.renderTarget == nullptr) {
        RECT client{};
        GetClientRect(hwnd, &client);
        const D2D1_SIZE_U pixelSize{static_cast<UINT32>(client.right - client.left),
                                    static_cast<UINT32>(client.bottom - client.top)};
        // Default type, unknown format and alpha, DPI 0 x 0 (the factory's desktop DPI), no usage.
        D2D1_RENDER_TARGET_PROPERTIES properties{};
        properties.type = D2D1_RENDER_TARGET_TYPE_DEFAULT;
        properties.pixelFormat = {DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_UNKNOWN};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES windowProperties{hwnd, pixelSize, D2D1_PRESENT_OPTIONS_NONE};
        HRESULT hr = renderer.factory->CreateHwndRenderTarget(&properties, &windowProperties, &renderer.renderTarget);
        if (SUCCEEDED(hr)) {
            hr = renderer.createDeviceResources(renderer.renderTarget, renderer.textFormat, renderer.factory);
            if (FAILED(hr)) {
                // Drop the target too, so the next frame retries everything instead of drawing with
                // resources that are missing.
                renderer.renderTarget->Release();
                renderer.renderTarget = nullptr;
            }
        }
        if (FAILED(hr)) return hr;
    }

    renderer.renderTarget->BeginDraw();
    if (game.currentScreen)
        game.currentScreen->render();
    else
        renderer.clear();
    const HRESULT hr = renderer.renderTarget->EndDraw(nullptr, nullptr);
    if (hr == D2DERR_RECREATE_TARGET) {
        // The next call makes a new target and rebuilds every device resource.
        renderer.renderTarget->Release();
        renderer.renderTarget = nullptr;
        return S_OK;
    }
    return hr;
}

LRESULT CALLBACK GameApp::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 1;
    }

    GameApp* app = appOf(hwnd);
    if (app == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);  // before WM_CREATE

    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 1;
    case WM_SIZE: {
        const D2D1_SIZE_U size{LOWORD(static_cast<ULONG_PTR>(lParam)), HIWORD(static_cast<ULONG_PTR>(lParam))};
        GameState& game = GameState::instance();
        if (game.renderer.renderTarget != nullptr) game.renderer.renderTarget->Resize(&size);
        return 0;
    }
    case WM_PAINT:
        app->render();
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_ACTIVATEAPP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Also to the default procedure, so Alt+F4 and the system menu keep working.
        GameState::instance().input.handleMessage(message, wParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        applyMinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam), app->frameWidth, app->frameHeight);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SIZING:
        applyAspectRule(*reinterpret_cast<RECT*>(lParam), wParam, app->frameWidth, app->frameHeight);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
