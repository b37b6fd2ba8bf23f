// The canvas behind a render target of the layer, for the test-only views.
#pragma once

#include "platform/cairo/Targets.h"

namespace platform::cairo {

// Null for a target that is not the layer's.
inline Canvas* canvasOf(ID2D1RenderTarget* target)
{
    if (auto* hwnd = dynamic_cast<HwndTarget*>(target)) return &hwnd->canvas();
    if (auto* bitmap = dynamic_cast<BitmapTarget*>(target)) return &bitmap->canvas();
    return nullptr;
}

}  // namespace platform::cairo
