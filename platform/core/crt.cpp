// The C runtime's generator and calendar time, as the game gets them from the Windows CRT.
//
// These definitions replace the C library's in every executable linked with the layer: glibc's
// rand() yields a different sequence (and a 31-bit range), so the same seed would give other
// attack waves than on Windows, and time() must come from the backend so that a headless run is
// seeded from the calendar time it was told, not the wall clock.
#include <cstdlib>
#include <ctime>

#include "platform/core/WindowSystem.h"

namespace {
// Like the Windows CRT, each thread has its own generator, starting as if seeded with 1.
thread_local unsigned int randState = 1;
}  // namespace

extern "C" int rand(void) noexcept
{
    randState = randState * 214013u + 2531011u;  // unsigned: wraps mod 2^32
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned int seed) noexcept { randState = seed; }

extern "C" time_t time(time_t* timer) noexcept
{
    const auto seconds = static_cast<time_t>(platform::windowSystem().calendarSeconds());
    if (timer != nullptr) *timer = seconds;
    return seconds;
}
