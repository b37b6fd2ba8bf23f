// The two sizing rules of the game window: the smallest client area and the 16:9 drag.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The smallest client area the frame can be dragged to, in pixels.
constexpr std::int32_t kMinimumClientWidth = 400;
constexpr std::int32_t kMinimumClientHeight = 225;

// WM_GETMINMAXINFO: keeps the tracking sizes at or above the minimum client area plus the frame.
void applyMinimumSize(MINMAXINFO& info, std::int32_t frameWidth, std::int32_t frameHeight);

// WM_SIZING: keeps the client area of the dragged rectangle at 16:9 by moving the edge that
// follows from the one being dragged. Leaves the rectangle alone for implausible frame sizes.
void applyAspectRule(RECT& rect, WPARAM edge, std::int32_t frameWidth, std::int32_t frameHeight);
