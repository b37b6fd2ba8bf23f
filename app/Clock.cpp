// The nanosecond clock, read from the performance counter the same way everywhere.
#include "app/Clock.h"

#include "platform/win32.h"

std::int64_t nowNanoseconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const std::int64_t f = frequency.QuadPart;
    const std::int64_t c = counter.QuadPart;
    // Whole seconds and the remainder apart, so that the multiplication by 10^9 cannot overflow.
    return (c / f) * 1000000000LL + ((c % f) * 1000000000LL) / f;
}
