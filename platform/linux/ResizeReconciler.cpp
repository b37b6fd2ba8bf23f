// The echo list, the settle timer and the correction of a finished resize.
#include "platform/linux/ResizeReconciler.h"

#include <algorithm>
#include <utility>

#include "platform/linux/SizingEdge.h"

namespace platform::desktop {

void ResizeReconciler::asked(int clientWidth, int clientHeight, std::int64_t nowNs)
{
    asked_.push_back(Asked{clientWidth, clientHeight, nowNs});
    if (asked_.size() > kRememberedRequests) asked_.pop_front();
}

bool ResizeReconciler::reported(int clientWidth, int clientHeight, int coreClientWidth, int coreClientHeight,
                                std::int64_t nowNs)
{
    while (!asked_.empty() && nowNs - asked_.front().atNs > kEchoNs) asked_.pop_front();
    const auto echo = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& a) {
        return a.width == clientWidth && a.height == clientHeight;
    });
    if (echo != asked_.end()) {
        // Sizes asked before the echoed one were overtaken by it: their echoes will not come.
        asked_.erase(asked_.begin(), echo + 1);
        return false;
    }
    if (clientWidth == coreClientWidth && clientHeight == coreClientHeight) return false;
    resizing_ = true;  // resting_ keeps where the window was before this resize began
    lastReportNs_ = nowNs;
    return true;
}

void ResizeReconciler::restingAt(const RECT& outer)
{
    if (!resizing_) resting_ = outer;
}

std::optional<ResizeReconciler::Correction> ResizeReconciler::settle(
    const RECT& outerNow, int clientWidth, int clientHeight, std::int64_t nowNs,
    const std::function<std::optional<SizeRules>()>& rules)
{
    if (!resizing_) {
        resting_ = outerNow;
        return std::nullopt;
    }
    if (nowNs - lastReportNs_ < kSettleNs) return std::nullopt;
    resizing_ = false;
    const RECT before = std::exchange(resting_, outerNow);
    // The rules as they stand now (the procedure's frame sizes may have been measured meanwhile).
    const std::optional<SizeRules> now = rules();
    if (!now || now->keptBy(clientWidth, clientHeight)) return std::nullopt;
    const WPARAM edge = sizingEdge(before, outerNow);
    if (edge == 0) return std::nullopt;
    return Correction{edge, outerNow};
}

}  // namespace platform::desktop
