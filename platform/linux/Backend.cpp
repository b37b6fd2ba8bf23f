// Chooses the desktop backend for every executable linked with platform_linux.
#include "platform/core/LibraryLeaks.h"
#include "platform/core/WindowSystem.h"
#include "platform/linux/DesktopWindowSystem.h"

namespace platform {

WindowSystem& windowSystem()
{
    // Never destroyed: at exit the desktop backend ends only what must end before the objects made
    // after it (see DesktopWindowSystem::startVideo), and leaves the rest to the system.
    union Storage {
        desktop::DesktopWindowSystem system;
        Storage() : system() {}
        ~Storage() {}
    };
    static Storage storage;
    return storage.system;
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// Read by the sanitizers as the program starts.
extern "C" const char* __lsan_default_suppressions() { return platform::kLibraryLeakSuppressions; }
extern "C" const char* __asan_default_options() { return platform::kLeakCheckerOptions; }
#endif
