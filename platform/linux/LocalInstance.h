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
// the length of an activation token (one byte, 0 for none) and the token. Only Placement is
// answered, and its answer comes once the running copy has acted on everything asked before it.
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
// that stays silent is let go after a while, or first when room is needed for a new one. Answers
// are written last in the pass, after its restore and raise: so an answer also tells its caller
// that what it asked before was done.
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
    // Foreground once a pass however often asked, then Placement answered each time.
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
        std::size_t placementsAsked = 0;  // in this pass, answered at its end
    };
    struct PassRequests;

    void acceptCallers(std::int64_t nowNs);
    // false when the peer is to be hung up on.
    bool readFrom(Peer& peer, PassRequests& requests, std::int64_t nowNs);
    // Writes the peer's answers of this pass; false when the peer is to be hung up on.
    bool answer(Peer& peer, InstanceRequestHandler& handler);

    UniqueFd lock_;  // held while this copy listens at path_
    UniqueFd socket_;
    std::string path_;
    std::vector<Peer> peers_;
    std::vector<pollfd> watched_;  // the listening socket and the peers', looked at once a pass
};

// What a second copy finds at the running copy's path.
enum class CopyReach {
    Connected,  // a copy of this same user took the call and answered it
    NoCopy,     // no copy of this user holds the path (none runs, or one crashed or ended meanwhile)
    NoAnswer,   // a copy holds the path, but gave no answer to trust in the whole wait: its line stayed
                // full or closed, it stopped (or hangs) with the call taken, or it answered nonsense
};

// A second copy's line to the running one. Every wait is bounded: the running copy has five seconds
// from the first call for its answers, and at least two for each. Once an exchange fails the line is
// closed, and what is asked after that fails at once.
class InstanceLink {
public:
    // Calls the copy at the path and asks for its window's placement: a call in its queue is not yet
    // taken, and a copy is reached only once it answers. While a copy of this user holds the path's
    // lock, keeps calling for the wait: its queue of callers may be full (a program that calls it
    // without end), its socket not made yet, or it may hang up on the call (to make room for others).
    CopyReach connect(const std::string& path);
    bool connected() const { return static_cast<bool>(socket_); }
    // The show state the running copy answered (SW_SHOWNORMAL or SW_SHOWMINIMIZED); 0 unless connected.
    int placement() const { return placement_; }
    // Asks the running copy to restore its window; false when the request cannot be sent.
    bool restore();
    // Asks it to raise its window, with the activation token, and waits for its answer to a Placement
    // sent after it: true once the running copy has confirmed that it acted on the raise (and on
    // everything asked before it).
    bool raise(std::string_view activationToken);

private:
    std::int64_t answerDeadlineNs() const;
    bool hangUp();  // closes the line; false, for the request that failed to return

    UniqueFd socket_;
    int placement_ = 0;
    std::int64_t reachDeadlineNs_ = 0;  // the end of the wait from the first call
};

}  // namespace platform::desktop
