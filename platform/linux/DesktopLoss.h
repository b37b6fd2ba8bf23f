// The clear end of a game whose desktop goes away under it (the X server ends, the compositor
// quits): one line on stderr and the process ends with status 1 at once, without running exit
// handlers that would talk to a connection that is no more. (A start without a desktop ends in the
// ordinary way, through platform/core/StartReport.h.)
#pragma once

#include <string>
#include <string_view>

namespace platform::desktop {

// The status the game ends with when its desktop went away.
constexpr int kLostDesktopStatus = 1;

// "vantorel: lost the connection to the desktop (<desktop>)".
[[noreturn]] void endOnLostDesktop(const char* desktop);

// That line, with its newline, made beforehand for endWithLine.
std::string lostDesktopLine(std::string_view desktop);
// Writes the line and ends the process; safe in a signal handler. Of several callers at once, the
// first ends the process and the others wait for it.
[[noreturn]] void endWithLine(std::string_view line);

// From now on a broken connection to any X display of the process ends the game that way.
void endOnLostX11Connections();

}  // namespace platform::desktop
