// What the fuzz target needs of the core besides the file calls: the thread's last error and a clock
// that stands still (the headless sound engine moves on only when asked to mix).
#include "platform/win32.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = 0;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 1000000000;
    return TRUE;
}
