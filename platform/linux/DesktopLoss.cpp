// Ending the game when its desktop has gone: one line written straight to stderr, then _exit, so
// that nothing (SDL's shut-down, the sound engine's, Xlib's own exit) touches the dead connection.
#include "platform/linux/DesktopLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace platform::desktop {
namespace {

[[noreturn]] void endWith(const std::string& line)
{
    // The connection's watch and the game's thread may both find it broken: one line, from the first.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set()) {
        for (;;) pause();  // the first is ending the process
    }
    const std::string text = "vantorel: " + line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    _exit(kLostDesktopStatus);
}

// Xlib calls this once a connection is broken; returning would make Xlib exit through the exit
// handlers, one of which closes SDL's windows on that very connection.
int connectionBroken(Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    endOnLostDesktop((std::string("X display ") + (name && *name ? name : "?")).c_str());
}

}  // namespace

void endOnLostDesktop(const char* desktop) { endWith(std::string("lost the connection to the desktop (") + desktop + ")"); }

void endOnLostX11Connections() { XSetIOErrorHandler(connectionBroken); }

}  // namespace platform::desktop
