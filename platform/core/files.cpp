// The Win32 file calls the game reads its sounds with, on POSIX files, with Windows' error codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/BackendServices.h"
#include "platform/win32.h"

namespace {

// One open file behind a HANDLE; the handle is the record's address.
struct OpenFile {
    int fd;
};

// Every open file, so that a stale or foreign handle is refused instead of followed.
struct FileTable {
    std::mutex lock;
    std::unordered_map<HANDLE, std::unique_ptr<OpenFile>> files;
};

FileTable& fileTable()
{
    static FileTable table;
    return table;
}

// The descriptor behind a handle, or -1 (ERROR_INVALID_HANDLE is set) for one we did not hand out.
int descriptorOf(HANDLE file)
{
    FileTable& table = fileTable();
    const std::lock_guard guard(table.lock);
    const auto found = table.files.find(file);
    if (found == table.files.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return found->second->fd;
}

DWORD errorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_READ_FAULT;
    }
}

// The executable's real path, or nullopt with errno set (ERANGE: longer than the buffer).
std::optional<std::string> executablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        if (length > 0) errno = ERANGE;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// A path with its folders shown as Windows shows them, with backslashes.
std::string windowsForm(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A Windows path as POSIX sees it: both '\' and '/' separate folders. The executable's own folder is
// the exception: it is shown with backslashes (GetModuleFileNameA), and a path that begins with it as
// shown begins with its real name, whatever '\' that name holds, so the game reads its own sounds.
std::string posixPath(const char* windowsPath)
{
    std::string path(windowsPath);
    std::size_t realPart = 0;
    if (const std::optional<std::string> executable = executablePath()) {
        const std::string folder = executable->substr(0, executable->rfind('/') + 1);
        if (path.compare(0, folder.size(), windowsForm(folder)) == 0) {
            path.replace(0, folder.size(), folder);
            realPart = folder.size();
        }
    }
    for (std::size_t i = realPart; i < path.size(); ++i)
        if (path[i] == '\\') path[i] = '/';
    return path;
}

}  // namespace

namespace platform {

DWORD processExecutablePath(std::string& path)
{
    const std::optional<std::string> executable = executablePath();
    if (!executable) return errno == ERANGE ? ERROR_INSUFFICIENT_BUFFER : errorFromErrno(errno);
    // Windows shows the folders of a path with backslashes; so does the game.
    path = windowsForm(*executable);
    return ERROR_SUCCESS;
}

}  // namespace platform

// Every module is the executable: the program loads no libraries of its own, so any handle means it.
DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size)
{
    std::string path;
    if (const DWORD error = platform::windowSystem().executablePath(path); error != ERROR_SUCCESS) {
        SetLastError(error);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // As Windows does: a path that does not fit is cut to size - 1 characters, ended, and size returned.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// Regular files only: a folder is refused as Windows refuses it, and a pipe or device could block.
HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    if (!fileName || !*fileName) {
        SetLastError(fileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC | O_NONBLOCK;
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case OPEN_EXISTING: break;
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    const std::string path = posixPath(fileName);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        const int error = errno;
        DWORD code = error == EEXIST ? ERROR_ACCESS_DENIED : errorFromErrno(error);
        // As on Windows: a missing folder on the way is a missing path, not a missing file.
        const std::size_t slash = path.rfind('/');
        if (error == ENOENT && slash != std::string::npos && slash > 0) {
            struct stat folder {};
            if (stat(path.substr(0, slash).c_str(), &folder) != 0) code = ERROR_PATH_NOT_FOUND;
        }
        SetLastError(code);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    auto record = std::make_unique<OpenFile>(OpenFile{fd});
    const HANDLE handle = record.get();
    {
        FileTable& table = fileTable();
        const std::lock_guard guard(table.lock);
        table.files.emplace(handle, std::move(record));
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Reads until the count is met or the file ends; at the end of the file it succeeds with fewer bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped)
{
    if (bytesRead) *bytesRead = 0;
    const int fd = descriptorOf(file);
    if (fd < 0) return FALSE;
    if (overlapped || !bytesRead || (!buffer && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* out = static_cast<char*>(buffer);
    DWORD total = 0;
    while (total < bytesToRead) {
        const ssize_t got = read(fd, out + total, bytesToRead - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            *bytesRead = total;
            SetLastError(errno == EISDIR ? ERROR_ACCESS_DENIED : errorFromErrno(errno));
            return FALSE;
        }
        if (got == 0) break;
        total += static_cast<DWORD>(got);
    }
    *bytesRead = total;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Moving past the end is allowed, as on Windows; moving before the start fails with ERROR_NEGATIVE_SEEK.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
{
    const int fd = descriptorOf(file);
    if (fd < 0) return FALSE;
    int whence = SEEK_SET;
    switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    const off_t base = whence == SEEK_SET ? 0 : lseek(fd, 0, whence);
    if (base < 0) {
        SetLastError(errorFromErrno(errno));
        return FALSE;
    }
    const LONGLONG move = distance.QuadPart;
    if ((move < 0 && base + move < 0) ||
        (move > 0 && base > std::numeric_limits<off_t>::max() - move)) {
        SetLastError(move < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const off_t target = lseek(fd, base + move, SEEK_SET);
    if (target < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : errorFromErrno(errno));
        return FALSE;
    }
    if (newPosition) newPosition->QuadPart = target;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    const int fd = descriptorOf(file);
    if (fd < 0) return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        SetLastError(errorFromErrno(errno));
        return FALSE;
    }
    size->QuadPart = info.st_size;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    std::unique_ptr<OpenFile> record;
    {
        FileTable& table = fileTable();
        const std::lock_guard guard(table.lock);
        const auto found = table.files.find(object);
        if (found == table.files.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        record = std::move(found->second);
        table.files.erase(found);
    }
    if (close(record->fd) != 0 && errno != EINTR) {
        SetLastError(errorFromErrno(errno));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
