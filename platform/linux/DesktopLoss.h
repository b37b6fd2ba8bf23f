// The clear end of a game whose desktop goes away under it (the X server ends, the compositor
// quits): one line on stderr and the process ends with status 1 at once, without running exit
// handlers that would talk to a connection that is no more. (A start without a desktop ends in the
// ordinary way, through platform/core/StartReport.h.)
#pragma once

namespace platform::desktop {

// The status the game ends with when its desktop went away.
constexpr int kLostDesktopStatus = 1;

// "vantorel: lost the connection to the desktop (<desktop>)".
[[noreturn]] void endOnLostDesktop(const char* desktop);

// From now on a broken connection to any X display of the process ends the game that way.
void endOnLostX11Connections();

}  // namespace platform::desktop
