// The application object: start-up of the game, its window and graphics, and one frame's drawing.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class GameApp {
public:
    // Game state, sound, graphics factories, then the window sized for 1280 x 720 at the desktop DPI.
    HRESULT initialize();
    // One frame: makes the render target when there is none, lets the current screen draw,
    // and drops the target when the device is lost.
    HRESULT render();
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd;                 // the game window, null until created
    std::int32_t frameWidth;   // window width minus client width, in pixels
    std::int32_t frameHeight;  // window height minus client height, in pixels
};
