// A silent second connection to the compositor, and a thread that sleeps until it is hung up on.
#include "platform/linux/CompositorWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/linux/DesktopLoss.h"

namespace platform::desktop {

std::string waylandDisplayName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

std::unique_ptr<CompositorWatch> CompositorWatch::start()
{
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed && *handed) return nullptr;
    UniqueFd stop(eventfd(0, EFD_CLOEXEC));
    if (!stop) return nullptr;
    wl_display* connection = wl_display_connect(nullptr);
    if (!connection) return nullptr;
    return std::unique_ptr<CompositorWatch>(new CompositorWatch(connection, std::move(stop)));
}

CompositorWatch::CompositorWatch(wl_display* connection, UniqueFd stop)
    : connection_(connection), stop_(std::move(stop)), displayName_(waylandDisplayName())
{
    thread_ = std::thread([this] { watch(); });
}

CompositorWatch::~CompositorWatch()
{
    const std::uint64_t one = 1;
    if (::write(stop_.get(), &one, sizeof one) != sizeof one) {
        thread_.detach();  // the thread keeps the connection, and watches on
        return;
    }
    thread_.join();
    wl_display_disconnect(connection_);
}

void CompositorWatch::watch() const
{
    // Only the hang-up is asked for: whatever the compositor might send wakes nothing.
    pollfd watched[2] = {{wl_display_get_fd(connection_), POLLRDHUP, 0}, {stop_.get(), POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        if (watched[0].revents & (POLLRDHUP | POLLHUP | POLLERR))
            endOnLostDesktop(("Wayland display " + displayName_).c_str());
    }
}

}  // namespace platform::desktop
