// Handing SDL the stand-in Vulkan loader from a memory file, so that nothing is installed for it.
#include "platform/linux/VulkanStandIn.h"

#include <SDL_vulkan.h>

#include <optional>

#include "platform/linux/MemoryFile.h"

extern const unsigned char vulkan_stand_in_module[];
extern const std::size_t vulkan_stand_in_module_size;

namespace platform::desktop {

VulkanStandInImage vulkanStandInImage() { return {vulkan_stand_in_module, vulkan_stand_in_module_size}; }

namespace {

// One memory file for the process's life: the loaded library is known by its path, which tools that
// read it later (a debugger, the sanitizers' symbolizer) must find holding the same bytes (see
// MemoryFile.h), and each window's load names the same path, as SDL requires of a library it may
// still hold.
const std::optional<MemoryFile>& moduleFile()
{
    static const std::optional<MemoryFile> file =
        memoryFile("vantorel-vulkan-stand-in", vulkan_stand_in_module, vulkan_stand_in_module_size);
    return file;
}

}  // namespace

VulkanStandIn::VulkanStandIn()
{
    const std::optional<MemoryFile>& module = moduleFile();
    loaded_ = module && SDL_Vulkan_LoadLibrary(module->path.c_str()) == 0;
}

VulkanStandIn::~VulkanStandIn()
{
    if (loaded_) SDL_Vulkan_UnloadLibrary();
}

}  // namespace platform::desktop
