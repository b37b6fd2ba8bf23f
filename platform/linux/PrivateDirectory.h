// A directory that only this user can reach: where this user's copies of the game meet, so that no
// other user can take the meeting place first or listen in.
#pragma once

#include <string>

namespace platform::desktop {

// Whether path is a runtime directory this user may trust: an absolute path to a directory (not a
// link) owned by the user and closed to everyone else (mode 0700), as XDG_RUNTIME_DIR must be.
bool isOwnRuntimeDirectory(const std::string& path);

// The stand-in where no runtime directory is set: parent/zembrik-vantorel-<uid>, made with mode
// 0700 when missing. The parent must be a directory that others cannot rename things in (not
// writable by them, or sticky as /tmp is). A directory of that name that is not this user's (a
// link, or another user's made first) is not used: "" then, and the game runs without the
// single-instance channel rather than talk to, or wait for, someone else's. One that is the user's
// own but open to others is closed (chmod 0700) before it is used.
std::string fallbackPrivateDirectory(const std::string& parent);

}  // namespace platform::desktop
