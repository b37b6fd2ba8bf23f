// The private local socket through which a second start reaches the running copy.
#include "platform/linux/LocalInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::desktop {
namespace {

// How long a second copy waits for the running one to answer a question (it answers once a frame).
constexpr int kAnswerTimeoutMs = 2000;
// Copies talking to the running one at once; more are turned away, so that nothing can use up
// the game's file descriptors.
constexpr std::size_t kMaxPeers = 16;

std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The abstract address: a leading zero byte, then the name (no terminator).
socklen_t makeAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

UniqueFd makeSocket()
{
    return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

bool writeByte(int fd, char byte)
{
    for (;;) {
        const ssize_t written = ::send(fd, &byte, 1, MSG_NOSIGNAL);
        if (written == 1) return true;
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiting{fd, POLLOUT, 0};
            if (::poll(&waiting, 1, kAnswerTimeoutMs) > 0) continue;
        }
        return false;
    }
}

}  // namespace

std::string instanceSocketName(std::string_view className, std::string_view title, unsigned uid,
                               std::string_view display)
{
    std::string name = "zembrik-vantorel/";
    name.append(className).append("/").append(title);
    name.append("/uid=").append(std::to_string(uid)).append("/display=").append(display);
    // An abstract address holds 107 bytes after its leading zero; keep well inside that.
    constexpr std::size_t kMaxName = 100;
    if (name.size() > kMaxName) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(name)));
        name = "zembrik-vantorel/" + std::string(hash) + "/uid=" + std::to_string(uid);
    }
    return name;
}

std::string currentDisplayName()
{
    // X11 first (what SDL uses here when both exist), then Wayland.
    if (const char* x = std::getenv("DISPLAY"); x && *x) return std::string("x11:") + x;
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) return std::string("wayland:") + w;
    return {};
}

bool InstanceListener::listen(const std::string& name)
{
    close();
    UniqueFd fd = makeSocket();
    if (!fd) return false;
    sockaddr_un address;
    const socklen_t length = makeAddress(name, address);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
    if (::listen(fd.get(), 8) != 0) return false;
    socket_ = std::move(fd);
    return true;
}

void InstanceListener::close()
{
    peers_.clear();
    socket_.reset();
}

void InstanceListener::serve(InstanceRequestHandler& handler)
{
    if (!socket_) return;
    for (;;) {
        UniqueFd peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer) break;
        // Another user's program may find the name; it is simply not listened to.
        if (peerIsThisUser(peer.get()) && peers_.size() < kMaxPeers) peers_.push_back(std::move(peer));
    }
    for (auto it = peers_.begin(); it != peers_.end();) {
        bool keep = true;
        for (;;) {
            char request = 0;
            const ssize_t got = ::recv(it->get(), &request, 1, 0);
            if (got == 1) {
                switch (static_cast<InstanceRequest>(request)) {
                case InstanceRequest::Placement:
                    keep = writeByte(it->get(), static_cast<char>(handler.placement()));
                    break;
                case InstanceRequest::Restore: handler.restore(); break;
                case InstanceRequest::Foreground: handler.foreground(); break;
                default: keep = false; break;  // not one of ours: hang up
                }
                if (!keep) break;
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            keep = false;  // the other copy has gone (0) or the line failed
            break;
        }
        it = keep ? it + 1 : peers_.erase(it);
    }
}

bool InstanceLink::connect(const std::string& name)
{
    socket_.reset();
    UniqueFd fd = makeSocket();
    if (!fd) return false;
    sockaddr_un address;
    const socklen_t length = makeAddress(name, address);
    // A running copy that does not take calls (its queue of callers full) is waited for a while,
    // never for ever.
    constexpr int kRetryMs = 20;
    int result = -1;
    for (int waited = 0; waited <= kAnswerTimeoutMs; waited += kRetryMs) {
        result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length);
        if (result == 0 || (errno != EAGAIN && errno != EINTR)) break;
        ::poll(nullptr, 0, kRetryMs);
    }
    if (result != 0 || !peerIsThisUser(fd.get())) return false;
    socket_ = std::move(fd);
    return true;
}

int InstanceLink::send(InstanceRequest request)
{
    if (!socket_) return 0;
    if (!writeByte(socket_.get(), static_cast<char>(request))) return 0;
    if (request != InstanceRequest::Placement) return 1;
    pollfd waiting{socket_.get(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, kAnswerTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return 0;
    char answer = 0;
    if (::recv(socket_.get(), &answer, 1, 0) != 1) return 0;
    return static_cast<unsigned char>(answer);
}

}  // namespace platform::desktop
