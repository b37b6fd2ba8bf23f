// One copy of the game per user and desktop: the running copy listens on a private local socket,
// a second start finds it there and asks it to restore and raise its window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/UniqueFd.h"

namespace platform::desktop {

// What a second copy can ask of the running one; one byte each on the wire.
enum class InstanceRequest : char {
    Placement = 'P',   // answered with one byte: the window's show state (SW_SHOWNORMAL or SW_SHOWMINIMIZED)
    Restore = 'R',     // restore the window from the task bar
    Foreground = 'F',  // raise the window and give it the keyboard
};

// The socket's name in the abstract namespace (no file to clean up after a crash), built from the
// window class and title, the user and the display, so that another user's or another desktop's copy
// never counts as running. Names too long for a socket address are shortened by a hash.
std::string instanceSocketName(std::string_view className, std::string_view title, unsigned uid,
                               std::string_view display);

// The display the desktop runs on, as part of the socket's name ("" when none is set).
std::string currentDisplayName();

// What the running copy does with requests; implemented by the window system.
class InstanceRequestHandler {
public:
    virtual ~InstanceRequestHandler() = default;
    virtual int placement() = 0;  // SW_SHOWNORMAL or SW_SHOWMINIMIZED
    virtual void restore() = 0;
    virtual void foreground() = 0;
};

// The running copy's side: listens without blocking; serve() is called from the event pump.
class InstanceListener {
public:
    // Binds the name; false when the name is taken (another copy already listens) or sockets fail.
    bool listen(const std::string& name);
    bool listening() const { return static_cast<bool>(socket_); }
    // Accepts waiting copies of the same user, answers every complete request, never blocks.
    void serve(InstanceRequestHandler& handler);
    void close();

private:
    UniqueFd socket_;
    std::vector<UniqueFd> peers_;
};

// A second copy's line to the running one.
class InstanceLink {
public:
    // Connects to the name; true only when a copy of this same user answers there.
    bool connect(const std::string& name);
    bool connected() const { return static_cast<bool>(socket_); }
    // Sends a request; for Placement waits (bounded) for the answer. Returns the answer, or for the
    // other requests 1; 0 when the running copy does not answer.
    int send(InstanceRequest request);

private:
    UniqueFd socket_;
};

}  // namespace platform::desktop
