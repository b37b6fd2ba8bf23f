// Asking the window procedure for its size rules, and reading them from its answers.
#include "platform/linux/SizeRules.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/core/BackendServices.h"

namespace platform::desktop {
namespace {
// Learns a window's smallest client size and shape by sending it the sizing messages and reading
// what it changed. askSizeRules asks for the limits, then offers a probe rectangle; sizeRulesFrom
// takes the frame off both answers, and keptBy tests client sizes against the result.
constexpr int kProbeWidth = 1600;
constexpr int kProbeHeight = 100;
}  // namespace

bool SizeRules::keptBy(int clientWidth, int clientHeight) const
{
    if (clientWidth < minClientWidth || clientHeight < minClientHeight) return false;
    // Cross-multiplied to stay in integers: at 4:3, 801x600 gives 2403 - 2400 = 3, under 4, and is
    // kept; 802x600 gives 6 and is not.
    return aspectX == 0 || aspectY == 0 ||
           std::abs(clientWidth * aspectY - clientHeight * aspectX) < std::max(aspectX, aspectY);
}

RECT shapeProbe(const FrameExtents& frame)
{
    return RECT{0, 0, kProbeWidth + frame.left + frame.right, kProbeHeight + frame.top + frame.bottom};
}

SizeRules sizeRulesFrom(const MINMAXINFO& limits, const RECT& keptProbe, const FrameExtents& frame)
{
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    SizeRules rules;
    rules.minClientWidth = std::max(1, static_cast<int>(limits.ptMinTrackSize.x) - frameWidth);
    rules.minClientHeight = std::max(1, static_cast<int>(limits.ptMinTrackSize.y) - frameHeight);
    const int keptWidth = keptProbe.right - keptProbe.left - frameWidth;
    const int keptHeight = keptProbe.bottom - keptProbe.top - frameHeight;
    // A client area left at 1600x100 means no shape, and the aspect stays 0. One returned as
    // 1600x1200 has divisor 400, giving 4:3.
    if (keptWidth > 0 && keptHeight > 0 && (keptWidth != kProbeWidth || keptHeight != kProbeHeight)) {
        const int divisor = std::gcd(keptWidth, keptHeight);
        rules.aspectX = keptWidth / divisor;
        rules.aspectY = keptHeight / divisor;
    }
    return rules;
}

SizeRules askSizeRules(HWND hwnd, FrameExtents frame)
{
    MINMAXINFO limits = defaultMinMaxInfo(frame);
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT probe = shapeProbe(frame);
    RECT client{};
    // The first message may have destroyed the window; the probe then stays as proposed, which
    // reads as no shape.
    if (GetClientRect(hwnd, &client)) SendMessageA(hwnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&probe));
    return sizeRulesFrom(limits, probe, frame);
}

}  // namespace platform::desktop
