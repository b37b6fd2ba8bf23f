// The smallest client size and the shape that the window procedure keeps while the user drags the
// frame, found by asking it as the Windows sizing loop would (WM_GETMINMAXINFO, WM_SIZING), so that
// the desktop can be told them and a resize that broke them corrected.
#pragma once

#include "platform/core/WindowSystem.h"

namespace platform::desktop {

struct SizeRules {
    int minClientWidth = 1;
    int minClientHeight = 1;
    int aspectX = 0;  // the shape kept, in lowest terms; 0 when the procedure keeps none
    int aspectY = 0;

    // Whether a client size keeps the rules (the shape within a pixel of rounding).
    bool keptBy(int clientWidth, int clientHeight) const;
    bool operator==(const SizeRules&) const = default;
};

// The drag proposed to find the shape: the right edge pulled out to a wide, flat client area.
RECT shapeProbe(const FrameExtents& frame);

// The rules from the window procedure's answers: the tracking limits it gave, and what it made of
// the probe's rectangle.
SizeRules sizeRulesFrom(const MINMAXINFO& limits, const RECT& keptProbe, const FrameExtents& frame);

// Asks the window procedure. The procedure may destroy its window meanwhile (callers find it again,
// see WindowWalk.h), so the frame is a copy: the window that held it may be gone.
SizeRules askSizeRules(HWND hwnd, FrameExtents frame);

}  // namespace platform::desktop
