// Tells the dragged edge of a resize from the rectangles, or the sizes, before and after it.
#include "platform/linux/SizingEdge.h"

namespace platform::desktop {

WPARAM sizingEdge(const RECT& before, const RECT& after)
{
    const bool widthChanged = (after.right - after.left) != (before.right - before.left);
    const bool heightChanged = (after.bottom - after.top) != (before.bottom - before.top);
    // An edge that was dragged moved while the opposite one stayed; when both moved (the window
    // was moved as well) the far edges count as dragged, as the common bottom-right grip does.
    const bool leftDragged = after.left != before.left && after.right == before.right;
    const bool topDragged = after.top != before.top && after.bottom == before.bottom;
    if (widthChanged && heightChanged) {
        if (leftDragged) return topDragged ? WMSZ_TOPLEFT : WMSZ_BOTTOMLEFT;
        return topDragged ? WMSZ_TOPRIGHT : WMSZ_BOTTOMRIGHT;
    }
    if (widthChanged) return leftDragged ? WMSZ_LEFT : WMSZ_RIGHT;
    if (heightChanged) return topDragged ? WMSZ_TOP : WMSZ_BOTTOM;
    return 0;
}

WPARAM proposedEdge(int widthBefore, int heightBefore, int width, int height, WPARAM last)
{
    const bool wider = width != widthBefore;
    const bool taller = height != heightBefore;
    if (wider && taller) return WMSZ_BOTTOMRIGHT;
    if (wider) return WMSZ_RIGHT;
    if (taller) return WMSZ_BOTTOM;
    return last;
}

}  // namespace platform::desktop
