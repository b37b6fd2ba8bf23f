// The executable's path as the headless backend reports it: the real one, or what a test put in
// its place to give the sound loader a folder of its own.
#include <optional>

#include "platform/core/BackendServices.h"
#include "platform/headless/HeadlessState.h"
#include "platform/headless/audio_control.h"

namespace platform::headless {

namespace {

// Kept apart from the rest of the backend's state: reset() leaves a test's folder in place.
struct ModulePath {
    std::optional<std::string> replacement;
    bool fails = false;
};

ModulePath& modulePath()
{
    static ModulePath path;
    return path;
}

}  // namespace

void setModuleFileName(const char* path)
{
    modulePath().fails = false;
    if (path)
        modulePath().replacement = std::string(path);
    else
        modulePath().replacement.reset();
}

void failModuleFileName()
{
    modulePath().replacement.reset();
    modulePath().fails = true;
}

DWORD detail::executablePath(std::string& path)
{
    const ModulePath& module = modulePath();
    if (module.fails) return ERROR_FILE_NOT_FOUND;
    if (!module.replacement) return processExecutablePath(path);
    path = *module.replacement;
    return ERROR_SUCCESS;
}

}  // namespace platform::headless
