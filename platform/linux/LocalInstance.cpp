// The socket in the user's private directory through which a second start reaches the running copy.
#include "platform/linux/LocalInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/PrivateDirectory.h"
#include "platform/win32.h"

namespace platform::desktop {
namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// The running copy's side, per pass of the frame loop.
constexpr std::size_t kMaxPeers = 8;         // callers kept at once; each costs a descriptor
constexpr int kAcceptsPerPass = 4;           // fewer than kMaxPeers, so newcomers cannot sweep out a caller that spoke
constexpr std::size_t kReadPerPeer = 512;    // bytes read from one caller in one pass
constexpr std::int64_t kSilentNs = 5000 * kNsPerMs;  // a caller silent this long is let go
constexpr int kBacklog = 16;

// The second copy's side. The running copy takes calls and answers once a pass (16 ms at 60 Hz),
// so these are generous, and they bound a start that meets a copy that hangs.
constexpr int kReachWaitMs = 5000;      // for a copy that holds the lock to take the call and answer
constexpr int kConnectSliceMs = 100;    // one wait in the queue of callers, between looks at the lock
constexpr int kWriteWaitMs = 1000;
constexpr int kAnswerWaitMs = 2000;     // at least, for any one answer, however late it was asked
constexpr int kConnectRetryMs = 10;     // before calling a copy again whose socket is not there, or that hung up

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = 14695981039346656037ull)
{
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool fitsAnAddress(const std::string& path) { return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path); }

sockaddr_un addressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());  // fitsAnAddress: the terminator stays
    return address;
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

std::string lockPathOf(const std::string& path) { return path + ".lock"; }

// Whether a copy of this user holds the path's lock (it listens there, or is about to).
bool lockIsHeld(const std::string& path)
{
    const UniqueFd lock(::open(lockPathOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info{};
    if (!lock || ::fstat(lock.get(), &info) != 0 || info.st_uid != geteuid()) return false;
    if (::flock(lock.get(), LOCK_SH | LOCK_NB) == 0) return false;  // let go as the descriptor closes
    return errno == EWOULDBLOCK;
}

// A blocking connect that waits in the kernel's queue of callers at most waitMs: woken the moment
// the listener takes a caller, where polling would mostly find the room taken again.
int connectWithin(int fd, const sockaddr_un& address, int waitMs)
{
    const timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0)
        return -1;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    const timeval none{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    ::fcntl(fd, F_SETFL, flags);
    errno = error;
    return result;
}

bool validActivationToken(std::string_view token)
{
    return token.size() <= kMaxActivationToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

int remainingMs(std::int64_t deadlineNs)
{
    return static_cast<int>(std::max<std::int64_t>(0, (deadlineNs - monotonicNs()) / kNsPerMs));
}

// One answer of the running copy as a second copy hears it.
struct Answer {
    enum Kind {
        Shown,     // a show state
        Silent,    // nothing within the wait
        HungUp,    // the line was closed (or broke) first
        Nonsense,  // not a show state, or more than was asked
    } kind;
    int shown = 0;
};

// The one byte that answers a Placement, waited for until deadlineNs.
Answer awaitAnswer(int fd, std::int64_t deadlineNs)
{
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, remainingMs(deadlineNs));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return {Answer::Silent};
        if (ready < 0) return {Answer::HungUp};
        char bytes[2];
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return {Answer::HungUp};
        const int shown = static_cast<unsigned char>(bytes[0]);
        if (got != 1 || (shown != SW_SHOWNORMAL && shown != SW_SHOWMINIMIZED)) return {Answer::Nonsense};
        return {Answer::Shown, shown};
    }
}

// Writes every byte within kWriteWaitMs.
bool writeAll(int fd, std::string_view bytes)
{
    const std::int64_t deadline = monotonicNs() + kWriteWaitMs * kNsPerMs;
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiting{fd, POLLOUT, 0};
            if (::poll(&waiting, 1, remainingMs(deadline)) > 0) continue;
        }
        return false;
    }
    return true;
}

}  // namespace

// What the callers asked for in one pass; acted on once, after every caller has been read.
struct InstanceListener::PassRequests {
    bool restore = false;
    bool foreground = false;
    std::string activationToken;  // the last one given
};

std::string currentActivationToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value && *value) return validActivationToken(value) ? std::string(value) : std::string();
    }
    return {};
}

std::string instanceSocketName(std::string_view className, std::string_view title, std::string_view desktop)
{
    // Separated by zero bytes, which none of the three can hold.
    std::uint64_t hash = fnv1a(lowered(className));
    hash = fnv1a(std::string_view("\0", 1), hash);
    hash = fnv1a(lowered(title), hash);
    hash = fnv1a(std::string_view("\0", 1), hash);
    hash = fnv1a(desktop, hash);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("zembrik-vantorel-") + hex;
}

std::string instanceSocketPath(std::string_view className, std::string_view title)
{
    const std::string name = instanceSocketName(className, title, currentDesktopName());
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && isOwnRuntimeDirectory(runtime)) {
        const std::string path = std::string(runtime) + "/" + name;
        if (fitsAnAddress(path)) return path;
    }
    const std::string fallback = fallbackPrivateDirectory("/tmp");
    if (fallback.empty()) return {};
    const std::string path = fallback + "/" + name;
    return fitsAnAddress(path) ? path : std::string();
}

bool InstanceListener::listen(const std::string& path)
{
    close();
    if (!fitsAnAddress(path)) return false;
    // The lock says which copy owns the path; the system lets go of it when its owner ends, however
    // it ends. The lock file itself stays: removing it would let two copies lock two files.
    UniqueFd lock(::open(lockPathOf(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // With the lock held, a socket file there can only be a copy's that ended without closing.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    UniqueFd fd = makeSocket();
    if (!fd) return false;
    const sockaddr_un address = addressOf(path);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    if (::listen(fd.get(), kBacklog) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    lock_ = std::move(lock);
    socket_ = std::move(fd);
    path_ = path;
    return true;
}

void InstanceListener::close()
{
    peers_.clear();
    if (socket_) ::unlink(path_.c_str());  // still under the lock: the file is this copy's
    socket_.reset();
    lock_.reset();
    path_.clear();
}

void InstanceListener::serve(InstanceRequestHandler& handler) { serve(handler, monotonicNs()); }

void InstanceListener::serve(InstanceRequestHandler& handler, std::int64_t nowNs)
{
    if (!socket_) return;
    std::erase_if(peers_, [nowNs](const Peer& p) { return nowNs - p.lastHeardNs > kSilentNs; });
    // One look at every socket: in almost every pass nothing waits, and asking accept4 and recv
    // instead costs far more (accept4 makes the socket it would hand out before it finds no caller).
    watched_.assign(1, pollfd{socket_.get(), POLLIN, 0});
    for (const Peer& peer : peers_) watched_.push_back(pollfd{peer.socket.get(), POLLIN, 0});
    if (::poll(watched_.data(), watched_.size(), 0) <= 0) return;
    for (std::size_t i = 0; i < peers_.size(); ++i) peers_[i].ready = watched_[i + 1].revents != 0;
    if (watched_[0].revents != 0) acceptCallers(nowNs);
    PassRequests requests;
    for (auto it = peers_.begin(); it != peers_.end();)
        it = !it->ready || readFrom(*it, requests, nowNs) ? it + 1 : peers_.erase(it);
    if (requests.restore) handler.restore();
    if (requests.foreground) handler.foreground(requests.activationToken);
    for (auto it = peers_.begin(); it != peers_.end();) it = answer(*it, handler) ? it + 1 : peers_.erase(it);
}

void InstanceListener::acceptCallers(std::int64_t nowNs)
{
    for (int taken = 0; taken < kAcceptsPerPass; ++taken) {
        UniqueFd peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none waiting (or descriptors ran out: the caller waits in the queue)
        }
        // Another user's program cannot reach the private directory; should one reach the socket
        // anyway, it is hung up on at once.
        if (!peerIsThisUser(peer.get())) continue;
        if (peers_.size() >= kMaxPeers) {
            // Room for the newcomer: the caller that never spoke, or else the one heard from least lately.
            const auto quietest = std::min_element(peers_.begin(), peers_.end(), [](const Peer& a, const Peer& b) {
                if (a.spoken != b.spoken) return !a.spoken;
                return a.lastHeardNs < b.lastHeardNs;
            });
            peers_.erase(quietest);
        }
        peers_.push_back(Peer{std::move(peer), nowNs, false, {}});
    }
}

bool InstanceListener::readFrom(Peer& peer, PassRequests& requests, std::int64_t nowNs)
{
    char buffer[kReadPerPeer];
    const ssize_t got = ::recv(peer.socket.get(), buffer, sizeof buffer, 0);
    if (got == 0) return false;  // the other copy has gone
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    peer.lastHeardNs = nowNs;
    peer.pending.append(buffer, static_cast<std::size_t>(got));

    std::string_view rest = peer.pending;
    while (!rest.empty()) {
        const auto request = static_cast<InstanceRequest>(rest.front());
        if (request == InstanceRequest::Placement) {
            ++peer.placementsAsked;
            rest.remove_prefix(1);
        } else if (request == InstanceRequest::Restore) {
            requests.restore = true;
            rest.remove_prefix(1);
        } else if (request == InstanceRequest::Foreground) {
            if (rest.size() < 2) break;
            const std::size_t length = static_cast<unsigned char>(rest[1]);
            if (rest.size() < 2 + length) break;  // the token's rest comes in a later pass
            const std::string_view token = rest.substr(2, length);
            if (!validActivationToken(token)) return false;
            requests.foreground = true;
            requests.activationToken = token;
            rest.remove_prefix(2 + length);
        } else {
            return false;  // not one of ours: hang up
        }
        peer.spoken = true;
    }
    peer.pending.erase(0, peer.pending.size() - rest.size());
    return true;
}

bool InstanceListener::answer(Peer& peer, InstanceRequestHandler& handler)
{
    if (peer.placementsAsked == 0) return true;
    std::string answers;
    for (; peer.placementsAsked > 0; --peer.placementsAsked) answers += static_cast<char>(handler.placement());
    // Written without waiting: a caller that does not read its answers is hung up on.
    return ::send(peer.socket.get(), answers.data(), answers.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(answers.size());
}

CopyReach InstanceLink::connect(const std::string& path)
{
    hangUp();
    if (!fitsAnAddress(path)) return CopyReach::NoCopy;
    const sockaddr_un address = addressOf(path);
    reachDeadlineNs_ = monotonicNs() + kReachWaitMs * kNsPerMs;
    for (;;) {
        UniqueFd fd = makeSocket();
        if (!fd) return CopyReach::NoCopy;
        const int sliceMs = std::max(1, std::min(kConnectSliceMs, remainingMs(reachDeadlineNs_)));
        if (connectWithin(fd.get(), address, sliceMs) == 0) {
            if (!peerIsThisUser(fd.get())) return CopyReach::NoCopy;
            const char question = static_cast<char>(InstanceRequest::Placement);
            const Answer answer = writeAll(fd.get(), std::string_view(&question, 1))
                                      ? awaitAnswer(fd.get(), answerDeadlineNs())
                                      : Answer{Answer::HungUp};
            if (answer.kind == Answer::Shown) {
                socket_ = std::move(fd);
                placement_ = answer.shown;
                return CopyReach::Connected;
            }
            // No answer: where the lock has gone with it, the copy ended (or none was there).
            if (!lockIsHeld(path)) return CopyReach::NoCopy;
            if (answer.kind != Answer::HungUp || monotonicNs() >= reachDeadlineNs_) return CopyReach::NoAnswer;
            ::poll(nullptr, 0, kConnectRetryMs);  // hung up on by a copy that runs: call again
            continue;
        }
        if (errno == EINTR) continue;
        // Nobody there, a socket left by a crash, another user's: no copy, unless one of ours holds
        // the lock. It then has a full queue (the connect waited), or makes its socket just now.
        const bool full = errno == EAGAIN;
        if (!lockIsHeld(path)) return CopyReach::NoCopy;
        if (monotonicNs() >= reachDeadlineNs_) return CopyReach::NoAnswer;
        if (!full) ::poll(nullptr, 0, kConnectRetryMs);
    }
}

bool InstanceLink::restore()
{
    if (!socket_) return false;
    const char request = static_cast<char>(InstanceRequest::Restore);
    return writeAll(socket_.get(), std::string_view(&request, 1)) || hangUp();
}

bool InstanceLink::raise(std::string_view activationToken)
{
    if (!socket_) return false;
    if (!validActivationToken(activationToken)) activationToken = {};
    std::string message{static_cast<char>(InstanceRequest::Foreground), static_cast<char>(activationToken.size())};
    message += activationToken;
    message += static_cast<char>(InstanceRequest::Placement);  // answered once the raise is done
    if (!writeAll(socket_.get(), message) || awaitAnswer(socket_.get(), answerDeadlineNs()).kind != Answer::Shown)
        return hangUp();
    return true;
}

std::int64_t InstanceLink::answerDeadlineNs() const
{
    return std::max(reachDeadlineNs_, monotonicNs() + kAnswerWaitMs * kNsPerMs);
}

bool InstanceLink::hangUp()
{
    socket_.reset();
    placement_ = 0;
    return false;
}

}  // namespace platform::desktop
