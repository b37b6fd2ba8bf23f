// Keeps the core's idea of the window's size and the desktop's in step when the desktop resizes
// the window: the backend's own requests echo back late and are not the user's; a user's resize
// counts as finished once its size has stayed put for a while; a finished resize that broke the
// window procedure's rules is corrected as the Windows sizing loop would have done it, by the edge
// that was dragged. Time is an input, so this runs without a display.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/linux/SizeRules.h"
#include "platform/win32.h"

namespace platform::desktop {

class ResizeReconciler {
public:
    // A resize by the desktop counts as finished once its size has stayed put this long.
    static constexpr std::int64_t kSettleNs = 150'000'000;
    // Sizes asked of the desktop are remembered this long, and this many, for their echoes.
    static constexpr std::int64_t kEchoNs = 1'000'000'000;
    static constexpr std::size_t kRememberedRequests = 8;

    // The backend asked the desktop for this client size (the core's own change, mirrored).
    void asked(int clientWidth, int clientHeight, std::int64_t nowNs);

    // The desktop reports the client size. True when the core must be told: neither an echo of a
    // size asked for lately nor the size the core has already. A user's resize then goes on.
    bool reported(int clientWidth, int clientHeight, int coreClientWidth, int coreClientHeight, std::int64_t nowNs);

    // Where the window stands on the desktop (its outer rectangle) while no user's resize goes on:
    // the rectangle the next resize is measured from.
    void restingAt(const RECT& outer);
    bool resizing() const { return resizing_; }
    // The resize just reported was answered at once (the rules kept as it came): nothing is left
    // to settle.
    void answered() { resizing_ = false; }

    // How a finished resize is to be corrected: the dragged edge and the rectangle it ended at,
    // for the sizing loop to clamp and shape.
    struct Correction {
        WPARAM edge;
        RECT proposed;
    };

    // Called as time passes, with the window's outer rectangle and client size now. Once a user's
    // resize has settled, the window procedure's rules are asked for; a size that breaks them
    // comes back as a correction. Nothing while the resize goes on, or when it kept the rules.
    std::optional<Correction> settle(const RECT& outerNow, int clientWidth, int clientHeight, std::int64_t nowNs,
                                     const std::function<std::optional<SizeRules>()>& rules);

private:
    struct Asked {
        int width;
        int height;
        std::int64_t atNs;
    };
    std::deque<Asked> asked_;  // oldest first
    RECT resting_{};
    bool resizing_ = false;
    std::int64_t lastReportNs_ = 0;
};

}  // namespace platform::desktop
