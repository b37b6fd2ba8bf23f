// A file that lives only in memory, for a library that insists on reading a path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/linux/UniqueFd.h"

namespace platform::desktop {

struct MemoryFile {
    UniqueFd fd;
    // "/proc/PID/fd/N" with this process's id, valid while fd is open: the same file for whoever
    // reads the name, a debugger or a symbolizer in a process of its own too, where
    // "/proc/self/fd/N" would name a file of theirs (a debugger attaching to the game read a pipe
    // of its own for the stand-in loader, and waited on it for good).
    std::string path;
};

// A memory file holding these bytes, or nullopt when one cannot be made or written.
std::optional<MemoryFile> memoryFile(const char* name, const void* bytes, std::size_t size);

}  // namespace platform::desktop
