// The kernel's small services: the performance counter, the heap policy, the thread's last
// error, the module handle and the system cursors.
#include "platform/core/WindowState.h"
#include "platform/win32.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// The executable's own module: any fixed, non-null value the game can pass back.
char moduleAnchor;

constexpr DWORD kErrorResourceNameNotFound = 1814;
constexpr std::uintptr_t kFirstSystemCursor = 32512;  // IDC_ARROW
constexpr std::uintptr_t kLastSystemCursor = 32651;   // IDC_HELP

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    count->QuadPart = platform::windowSystem().performanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = platform::windowSystem().performanceFrequency();
    return TRUE;
}

BOOL HeapSetInformation(HANDLE /*heap*/, HEAP_INFORMATION_CLASS infoClass, PVOID /*info*/, SIZE_T /*length*/)
{
    // The C++ runtime's heap already stops the program on corruption it detects; nothing to set.
    if (infoClass != HeapCompatibilityInformation && infoClass != HeapEnableTerminationOnCorruption) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName == nullptr) return reinterpret_cast<HMODULE>(&moduleAnchor);
    SetLastError(platform::core::kErrorModNotFound);  // no other module is loaded by name here
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance == nullptr && id >= kFirstSystemCursor && id <= kLastSystemCursor)
        return reinterpret_cast<HCURSOR>(id);  // the system cursors, each a fixed handle
    SetLastError(kErrorResourceNameNotFound);  // the game carries no cursor resources
    return nullptr;
}
