// One copy of the game per user and desktop: the running copy listens on a socket in the user's
// private directory, a second start finds it there and asks it to restore and raise its window.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/DesktopName.h"
#include "platform/linux/UniqueFd.h"

namespace platform::desktop {

// What a second copy can ask of the running one; one byte each on the wire, Foreground followed by
// the length of an activation token (one byte, 0 for none) and the token.
enum class InstanceRequest : char {
    Placement = 'P',   // answered with one byte: the window's show state (SW_SHOWNORMAL or SW_SHOWMINIMIZED)
    Restore = 'R',     // restore the window from the task bar
    Foreground = 'F',  // raise the window and give it the keyboard
};

// Longest activation token passed on; a longer one is not passed at all, since a cut one is useless.
constexpr std::size_t kMaxActivationToken = 255;

// The token the desktop gave this process to activate a window with (XDG_ACTIVATION_TOKEN on
// Wayland, DESKTOP_STARTUP_ID under X11 startup notification); "" when none, or when it is longer
// than kMaxActivationToken or not printable ASCII.
std::string currentActivationToken();

// The socket's file name, from the window class and title (compared without case, as FindWindowA
// compares them) and the desktop's name: "zembrik-vantorel-" and a hash, short whatever goes in.
std::string instanceSocketName(std::string_view className, std::string_view title, std::string_view desktop);

// Where this process's copy listens for class and title on its desktop: the name in the user's
// runtime directory ($XDG_RUNTIME_DIR, when it is the user's own) or else in its private stand-in
// under /tmp; "" when neither can be trusted, and the game then goes without the channel.
std::string instanceSocketPath(std::string_view className, std::string_view title);

// What the running copy does with requests; implemented by the window system.
class InstanceRequestHandler {
public:
    virtual ~InstanceRequestHandler() = default;
    virtual int placement() = 0;  // SW_SHOWNORMAL or SW_SHOWMINIMIZED
    virtual void restore() = 0;
    // activationToken: the second copy's token, "" when it had none.
    virtual void foreground(std::string_view activationToken) = 0;
};

// The running copy's side: serve() is called from the event pump once a pass. Its work per pass is
// bounded and never blocks: a few new callers taken in, a bounded number of bytes read from each,
// answers written without waiting (a caller that does not read them is hung up on), and a caller
// that stays silent is let go after a while, or first when room is needed for a new one.
class InstanceListener {
public:
    InstanceListener() = default;
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;
    ~InstanceListener() { close(); }

    // Takes the path: false when another copy holds it, or the socket cannot be made. A socket file
    // left by a copy that ended without closing (a crash) does not count.
    bool listen(const std::string& path);
    bool listening() const { return static_cast<bool>(socket_); }
    // Accepts waiting copies of the same user and acts on their complete requests: Restore and
    // Foreground once a pass however often asked, Placement answered each time.
    void serve(InstanceRequestHandler& handler);
    // The same with the monotonic time given, in nanoseconds.
    void serve(InstanceRequestHandler& handler, std::int64_t nowNs);
    // Hangs up on every caller and gives the path back.
    void close();

private:
    struct Peer {
        UniqueFd socket;
        std::int64_t lastHeardNs;
        bool spoken = false;  // has sent a request since it came
        std::string pending;  // the start of a request whose rest has not come yet
        bool ready = true;    // has something to read (or has just come) in this pass
    };
    struct PassRequests;

    void acceptCallers(std::int64_t nowNs);
    // false when the peer is to be hung up on.
    bool readFrom(Peer& peer, PassRequests& requests, InstanceRequestHandler& handler, std::int64_t nowNs);

    UniqueFd lock_;  // held while this copy listens at path_
    UniqueFd socket_;
    std::string path_;
    std::vector<Peer> peers_;
    std::vector<pollfd> watched_;  // the listening socket and the peers', looked at once a pass
};

// What a second copy finds at the running copy's path.
enum class CopyReach {
    Connected,  // a copy of this same user took the call
    NoCopy,     // no copy of this user holds the path (none runs, or one crashed)
    NoAnswer,   // a copy holds the path, but its line stayed full or closed for the whole wait
};

// A second copy's line to the running one. Every wait is bounded.
class InstanceLink {
public:
    // Connects to the path. While a copy of this user holds the path's lock, keeps calling for a
    // while: its queue of callers may be full (a program that calls it without end), or its socket
    // not made yet.
    CopyReach connect(const std::string& path);
    bool connected() const { return static_cast<bool>(socket_); }
    // Sends a request (Foreground with the activation token); for Placement waits (bounded) for the
    // answer. Returns the answer, or for the other requests 1; 0 when the running copy does not take
    // it or does not answer.
    int send(InstanceRequest request, std::string_view activationToken = {});

private:
    UniqueFd socket_;
};

}  // namespace platform::desktop
