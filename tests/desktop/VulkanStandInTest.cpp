// The stand-in Vulkan loader as SDL questions it before making a Wayland window for Vulkan: the two
// surface extensions, counted and listed as Vulkan lists them, and nothing else on offer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/linux/MemoryFile.h"
#include "platform/linux/VulkanStandIn.h"

namespace {

struct Extension {
    char name[256];
    std::uint32_t specVersion;
};
using Enumerate = std::int32_t (*)(const char*, std::uint32_t*, Extension*);
using GetProcAddr = void* (*)(void*, const char*);
// The VkResult values VK_SUCCESS, VK_INCOMPLETE and VK_ERROR_LAYER_NOT_PRESENT.
constexpr std::int32_t kSuccess = 0, kIncomplete = 5, kLayerNotPresent = -6;

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto image = platform::desktop::vulkanStandInImage();
        file = platform::desktop::memoryFile("stand-in-test", image.bytes, image.size);
        ASSERT_TRUE(file);
        library = dlopen(file->path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        getProcAddr = reinterpret_cast<GetProcAddr>(dlsym(library, "vkGetInstanceProcAddr"));
        ASSERT_NE(getProcAddr, nullptr);
        enumerate = reinterpret_cast<Enumerate>(getProcAddr(nullptr, "vkEnumerateInstanceExtensionProperties"));
        ASSERT_NE(enumerate, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the library may not have been opened.
        if (library) dlclose(library);
    }

    std::optional<platform::desktop::MemoryFile> file;
    void* library = nullptr;
    GetProcAddr getProcAddr = nullptr;
    Enumerate enumerate = nullptr;
};

TEST_F(StandIn, ListsTheTwoSurfaceExtensionsAsVulkanLists)
{
    std::uint32_t count = 0;
    EXPECT_EQ(kSuccess, enumerate(nullptr, &count, nullptr));
    ASSERT_EQ(count, 2u);
    Extension all[3]{};
    // The count goes in as the room available and comes out as the number written, so 3 must drop
    // to 2.
    count = 3;
    EXPECT_EQ(kSuccess, enumerate(nullptr, &count, all));
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(all[0].name, "VK_KHR_surface");
    EXPECT_STREQ(all[1].name, "VK_KHR_wayland_surface");
    EXPECT_GT(all[0].specVersion, 0u);
    EXPECT_GT(all[1].specVersion, 0u);
    // Room for one: one written, and the list said to be incomplete.
    Extension one[2]{};
    // The fill pattern shows whether anything is written past the one entry there is room for.
    std::memset(one, 0x55, sizeof one);
    count = 1;
    EXPECT_EQ(kIncomplete, enumerate(nullptr, &count, one));
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(one[0].name, "VK_KHR_surface");
    EXPECT_EQ(static_cast<unsigned char>(one[1].name[0]), 0x55u);
    // No layers.
    count = 0;
    EXPECT_EQ(kLayerNotPresent, enumerate("VK_LAYER_KHRONOS_validation", &count, nullptr));
}

TEST_F(StandIn, OffersNothingElse)
{
    // Its address serves as a non-null instance handle: the function found with a null instance
    // must not be found with this one.
    int instance = 0;
    for (const char* name : {"vkCreateInstance", "vkEnumerateInstanceVersion", "vkGetInstanceProcAddr", ""})
        EXPECT_EQ(getProcAddr(nullptr, name), nullptr) << name;
    EXPECT_EQ(getProcAddr(&instance, "vkEnumerateInstanceExtensionProperties"), nullptr);
    EXPECT_EQ(getProcAddr(nullptr, nullptr), nullptr);
}

}  // namespace
