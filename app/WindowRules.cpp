// The window's minimum-size and aspect rules, apart from the window procedure so they can be checked.
#include "app/WindowRules.h"

namespace {
constexpr std::int32_t kLargestFrame = 64;  // frame sizes beyond this are not trusted for the aspect rule
constexpr std::int32_t kAspectWidth = 16;
constexpr std::int32_t kAspectHeight = 9;
}  // namespace

void applyMinimumSize(MINMAXINFO& info, std::int32_t frameWidth, std::int32_t frameHeight)
{
    const std::int32_t minW = frameWidth + kMinimumClientWidth;
    // Each axis is adjusted only when its minimum is below the maximised size, so capping the
    // largest track size there cannot push it under the minimum. A 16-pixel frame gives minW =
    // 416.
    if (minW < info.ptMaxSize.x) {
        if (info.ptMaxTrackSize.x > info.ptMaxSize.x) info.ptMaxTrackSize.x = info.ptMaxSize.x;
        if (info.ptMinTrackSize.x < minW) info.ptMinTrackSize.x = minW;
    }
    const std::int32_t minH = frameHeight + kMinimumClientHeight;
    if (minH < info.ptMaxSize.y) {
        if (info.ptMaxTrackSize.y > info.ptMaxSize.y) info.ptMaxTrackSize.y = info.ptMaxSize.y;
        if (info.ptMinTrackSize.y < minH) info.ptMinTrackSize.y = minH;
    }
}

void applyAspectRule(RECT& rect, WPARAM edge, std::int32_t frameWidth, std::int32_t frameHeight)
{
    // Zero passes this test, so until the frame is measured the whole outer rectangle counts as
    // client area.
    if (frameWidth < 0 || frameWidth > kLargestFrame || frameHeight < 0 || frameHeight > kLargestFrame) return;
    const std::int32_t cw = rect.right - rect.left - frameWidth;
    const std::int32_t ch = rect.bottom - rect.top - frameHeight;
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
    case WMSZ_BOTTOMLEFT:
    case WMSZ_BOTTOMRIGHT:
        // Width leads and the top stays put. Multiplying before dividing keeps the integer
        // precision: cw = 800 gives 7200 / 16 = 450, plus the frame.
        rect.bottom = rect.top + (cw * kAspectHeight) / kAspectWidth + frameHeight;
        break;
    case WMSZ_TOP:
    case WMSZ_TOPRIGHT:
    case WMSZ_BOTTOM:
        // Height leads here: ch = 450 gives 7200 / 9 = 800.
        rect.right = rect.left + (ch * kAspectWidth) / kAspectHeight + frameWidth;
        break;
    case WMSZ_TOPLEFT:
        // Width leads again, but the bottom is the fixed edge, so the dragged top is recomputed.
        rect.top = rect.bottom - frameHeight - (cw * kAspectHeight) / kAspectWidth;
        break;
    default:
        break;
    }
}
