// Which edge of the frame a finished resize moved, told from the outer rectangles before and after
// (the window procedure's aspect rule needs it, as Windows tells it in WM_SIZING).
#pragma once

#include "platform/win32.h"

namespace platform::desktop {

// WMSZ_LEFT .. WMSZ_BOTTOMRIGHT, or 0 when the size did not change.
WPARAM sizingEdge(const RECT& before, const RECT& after);

}  // namespace platform::desktop
