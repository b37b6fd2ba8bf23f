// A silent second connection to the compositor, and a thread that sleeps until it is hung up on.
#include "platform/linux/CompositorWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "platform/linux/DesktopLoss.h"

namespace platform::desktop {
namespace {

// What a crash handler needs of the watch, set before the handlers and cleared after them.
std::atomic<int> watchedFd = -1;
std::atomic<const std::string*> watchedLine = nullptr;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction before[std::size(kCrashSignals)];

// Whether the compositor has hung up on fd, waiting up to waitMs for it to show.
bool hungUp(int fd, int waitMs)
{
    pollfd watched{fd, POLLRDHUP, 0};
    return ::poll(&watched, 1, waitMs) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

// A crash with the compositor gone is the lost compositor: SDL's Wayland code runs on with objects
// the compositor never sent. The compositor's end shows on every one of its connections within a
// moment, so a crash that met it on SDL's is given a little while to show it here. Any other crash
// goes to the handler before: a fault happens again once this handler has returned, an abort is
// raised again.
void crashed(int signal)
{
    const int fd = watchedFd.load();
    const std::string* line = watchedLine.load();
    constexpr int kShowWaitMs = 200;
    if (fd >= 0 && line && hungUp(fd, kShowWaitMs)) endWithLine(*line);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &before[i], nullptr);
    if (signal == SIGABRT) raise(signal);
}

}  // namespace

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
    : connection_(connection), stop_(std::move(stop)), lostLine_(lostDesktopLine("Wayland display " + waylandDisplayName()))
{
    watchedLine = &lostLine_;
    watchedFd = wl_display_get_fd(connection_);
    struct sigaction handling{};
    handling.sa_handler = crashed;
    sigemptyset(&handling.sa_mask);
    handling.sa_flags = SA_NODEFER | SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &handling, &before[i]);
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
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &before[i], nullptr);
    watchedFd = -1;
    watchedLine = nullptr;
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
        if (watched[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) endWithLine(lostLine_);
    }
}

}  // namespace platform::desktop
