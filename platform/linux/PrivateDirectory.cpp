// Checks (and where missing, makes) the per-user directory of the single-instance channel.
#include "platform/linux/PrivateDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/UniqueFd.h"

namespace platform::desktop {
namespace {

constexpr mode_t kPrivateMode = 0700;
constexpr mode_t kPermissionBits = 07777;

bool ownAndClosed(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & kPermissionBits) == kPrivateMode;
}

// Nobody but its owner (root or this user) can add, remove or rename entries in it.
bool safeParent(const std::string& parent)
{
    struct stat info{};
    if (parent.empty() || parent.front() != '/' || ::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != 0 && info.st_uid != geteuid()) return false;
    const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersMayWrite || (info.st_mode & S_ISVTX) != 0;
}

}  // namespace

bool isOwnRuntimeDirectory(const std::string& path)
{
    struct stat info{};
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &info) == 0 && ownAndClosed(info);
}

std::string fallbackPrivateDirectory(const std::string& parent)
{
    if (!safeParent(parent)) return {};
    const std::string path = parent + (parent.back() == '/' ? "" : "/") + "zembrik-vantorel-" + std::to_string(geteuid());
    if (::mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) return {};
    // Opened without following a link, so that the checks below are about the directory itself.
    const UniqueFd directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info{};
    if (!directory || ::fstat(directory.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return {};
    if ((info.st_mode & kPermissionBits) != kPrivateMode) {
        if (::fchmod(directory.get(), kPrivateMode) != 0 || ::fstat(directory.get(), &info) != 0 || !ownAndClosed(info))
            return {};
    }
    return path;
}

}  // namespace platform::desktop
