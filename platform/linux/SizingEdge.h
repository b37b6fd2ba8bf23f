// Which edge of the frame a finished resize moved, told from the outer rectangles before and after
// (the window procedure's aspect rule needs it, as Windows tells it in WM_SIZING).
#pragma once

#include "platform/win32.h"

namespace platform::desktop {

// WMSZ_LEFT .. WMSZ_BOTTOMRIGHT, or 0 when the size did not change.
WPARAM sizingEdge(const RECT& before, const RECT& after);

// The edge a Wayland compositor's drag moves, told from its last proposed client size and its new
// one (it knows no positions): WMSZ_RIGHT for the width alone, WMSZ_BOTTOM for the height alone,
// WMSZ_BOTTOMRIGHT for both; `last` when neither changed (its last word once the drag ends).
WPARAM proposedEdge(int widthBefore, int heightBefore, int width, int height, WPARAM last);

}  // namespace platform::desktop
