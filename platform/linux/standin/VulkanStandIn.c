/* A Vulkan loader in name only, for SDL's Wayland windows: it answers the one question SDL asks of a
 * loader before it makes a window for Vulkan (which instance extensions there are) with the two
 * surface extensions SDL looks for, and offers nothing else. No instance can be made with it. The
 * game never draws with Vulkan; a window made for it is simply one without an OpenGL surface. */
#include <stdint.h>
#include <stddef.h>

/* The few Vulkan definitions this needs, as the Vulkan specification gives them. */
typedef int32_t VkResult;
enum { VK_SUCCESS = 0, VK_INCOMPLETE = 5, VK_ERROR_LAYER_NOT_PRESENT = -6 };
enum { VK_MAX_EXTENSION_NAME_SIZE = 256 };
typedef struct VkExtensionProperties {
    char extensionName[VK_MAX_EXTENSION_NAME_SIZE];
    uint32_t specVersion;
} VkExtensionProperties;
typedef void (*PFN_vkVoidFunction)(void);

static const struct {
    const char* name;
    uint32_t specVersion;
} kExtensions[] = {{"VK_KHR_surface", 25}, {"VK_KHR_wayland_surface", 6}};
enum { kExtensionCount = sizeof kExtensions / sizeof kExtensions[0] };

static int sameName(const char* a, const char* b)
{
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

static void copyName(char* to, const char* from)
{
    size_t i = 0;
    for (; from[i] && i + 1 < VK_MAX_EXTENSION_NAME_SIZE; ++i) to[i] = from[i];
    for (; i < VK_MAX_EXTENSION_NAME_SIZE; ++i) to[i] = '\0';
}

/* As vkEnumerateInstanceExtensionProperties: the count alone, or as many as fit (VK_INCOMPLETE when
 * that is not all); no layer is present. */
static VkResult enumerateInstanceExtensionProperties(const char* layerName, uint32_t* count,
                                                     VkExtensionProperties* properties)
{
    if (layerName) return VK_ERROR_LAYER_NOT_PRESENT;
    if (!properties) {
        *count = kExtensionCount;
        return VK_SUCCESS;
    }
    const uint32_t written = *count < kExtensionCount ? *count : kExtensionCount;
    for (uint32_t i = 0; i < written; ++i) {
        copyName(properties[i].extensionName, kExtensions[i].name);
        properties[i].specVersion = kExtensions[i].specVersion;
    }
    *count = written;
    return written < kExtensionCount ? VK_INCOMPLETE : VK_SUCCESS;
}

__attribute__((visibility("default"))) PFN_vkVoidFunction vkGetInstanceProcAddr(void* instance, const char* name)
{
    if (instance == NULL && name && sameName(name, "vkEnumerateInstanceExtensionProperties"))
        return (PFN_vkVoidFunction)enumerateInstanceExtensionProperties;
    return NULL;
}
