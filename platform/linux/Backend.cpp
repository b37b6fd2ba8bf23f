// Chooses the desktop backend for every executable linked with platform_linux.
#include "platform/core/LibraryLeaks.h"
#include "platform/core/WindowSystem.h"
#include "platform/linux/DesktopWindowSystem.h"

namespace platform {

WindowSystem& windowSystem()
{
    static desktop::DesktopWindowSystem system;
    return system;
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// Read by the leak checker as the program starts.
extern "C" const char* __lsan_default_suppressions() { return platform::kLibraryLeakSuppressions; }
#endif
