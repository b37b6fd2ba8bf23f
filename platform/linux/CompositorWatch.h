// Ends the game the moment its Wayland compositor goes away, whatever the game's thread is doing
// then. SDL 2.26 and libdecor's frame plugin loop for ever (the window's first configure, the
// plugin's dispatch) or crash (the start of SDL's video, on objects the compositor never sent)
// when the connection breaks inside one of their calls, where no check of the game's own can run;
// a thread of its own can, and a crash that comes first, while the compositor is gone, ends the
// game the same way.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/linux/UniqueFd.h"

struct wl_display;

namespace platform::desktop {

// The name the lost-desktop line gives the compositor: WAYLAND_DISPLAY, or libwayland's default.
std::string waylandDisplayName();

class CompositorWatch {
public:
    // Connects to the compositor that SDL would connect to, and watches that connection from a thread
    // until the watch is dropped: when the compositor hangs up, the game ends as endOnLostDesktop
    // ends it, and so does a crash (SIGSEGV, SIGBUS, SIGABRT) of any thread while it is gone; other
    // crashes go on to the handlers before. Null where no compositor answers (SDL then finds none
    // either), or where the connection is handed down through WAYLAND_SOCKET, which only one
    // connection can take. One watch at a time.
    static std::unique_ptr<CompositorWatch> start();
    ~CompositorWatch();
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

private:
    CompositorWatch(wl_display* connection, UniqueFd stop);
    void watch() const;

    wl_display* connection_;  // asks nothing: the compositor has nothing to send on it
    UniqueFd stop_;           // an eventfd that ends the watching thread
    std::string lostLine_;    // the whole line, made before any crash needs it
    std::thread thread_;
};

}  // namespace platform::desktop
