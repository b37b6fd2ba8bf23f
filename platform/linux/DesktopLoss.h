// The clear ends of a game that cannot show itself: no desktop to start on, a desktop that refuses
// its window, or the one it runs on gone away. Each prints one line on stderr and ends the process
// with status 1 at once, without running exit handlers that would talk to a connection that is no
// more (or, at start-up, to a sound engine and a game state only half made).
#pragma once

namespace platform::desktop {

// The status the game ends with when it has no desktop.
constexpr int kNoDesktopStatus = 1;

// "vantorel: no desktop to open a window on: <reason>".
[[noreturn]] void endWithoutDesktop(const char* reason);

// "vantorel: the window could not be opened: <reason>".
[[noreturn]] void endWithoutWindow(const char* reason);

// "vantorel: lost the connection to the desktop (<desktop>)".
[[noreturn]] void endOnLostDesktop(const char* desktop);

// From now on a broken connection to any X display of the process ends the game that way.
void endOnLostX11Connections();

}  // namespace platform::desktop
