// Memory files through memfd_create, named by their descriptor under the process's /proc folder.
#include "platform/linux/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace platform::desktop {

// Copies the bytes into a new anonymous file and returns its descriptor and path together, or
// nullopt at the first failure.
std::optional<MemoryFile> memoryFile(const char* name, const void* bytes, std::size_t size)
{
    UniqueFd fd(memfd_create(name, MFD_CLOEXEC));
    if (!fd) return std::nullopt;
    const auto* from = static_cast<const char*>(bytes);
    // One write may take only part of the bytes, so each goes on from done; size 0 writes nothing
    // and still succeeds.
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd.get(), from + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::nullopt;
        done += static_cast<std::size_t>(written);
    }
    // Built before the return below moves fd away.
    std::string path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd.get());
    return MemoryFile{std::move(fd), std::move(path)};
}

}  // namespace platform::desktop
