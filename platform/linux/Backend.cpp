// Chooses the desktop backend for every executable linked with platform_linux.
#include "platform/core/WindowSystem.h"
#include "platform/linux/DesktopWindowSystem.h"

namespace platform {

WindowSystem& windowSystem()
{
    static desktop::DesktopWindowSystem system;
    return system;
}

}  // namespace platform
