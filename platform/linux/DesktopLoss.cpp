// Ending the game when its desktop has gone: one line written straight to stderr, then _exit, so
// that nothing (SDL's shut-down, the sound engine's, Xlib's own exit) touches the dead connection.
#include "platform/linux/DesktopLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>

namespace platform::desktop {
namespace {

// The connection's watch, a crash it explains and the game's thread may all find it broken: one
// line, from the first.
std::atomic_flag ending = ATOMIC_FLAG_INIT;

// Xlib calls this once a connection is broken; returning would make Xlib exit through the exit
// handlers, one of which closes SDL's windows on that very connection.
int connectionBroken(Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    endOnLostDesktop((std::string("X display ") + (name && *name ? name : "?")).c_str());
}

}  // namespace

std::string lostDesktopLine(std::string_view desktop)
{
    return "vantorel: lost the connection to the desktop (" + std::string(desktop) + ")\n";
}

void endWithLine(std::string_view line)
{
    if (ending.test_and_set()) {
        for (;;) pause();  // the first is ending the process
    }
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    _exit(kLostDesktopStatus);
}

void endOnLostDesktop(const char* desktop) { endWithLine(lostDesktopLine(desktop)); }

void endOnLostX11Connections() { XSetIOErrorHandler(connectionBroken); }

}  // namespace platform::desktop
