// A file that lives only in memory, for a library that insists on reading a path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/linux/UniqueFd.h"

namespace platform::desktop {

struct MemoryFile {
    UniqueFd fd;
    std::string path;  // "/proc/self/fd/N", valid while fd is open
};

// A memory file holding these bytes, or nullopt when one cannot be made or written.
std::optional<MemoryFile> memoryFile(const char* name, const void* bytes, std::size_t size);

}  // namespace platform::desktop
