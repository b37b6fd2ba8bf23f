// The C runtime's generator and calendar time, as the game gets them from the Windows CRT.
//
// glibc's rand() yields a different sequence (and a 31-bit range), so the same seed would give
// other attack waves than on Windows, and time() must come from the backend so that a headless run
// is seeded from the calendar time it was told, not the wall clock. Yet only the game's own calls
// may reach these: Cairo calls rand() when it evicts cache entries, and fontconfig, X11 and the
// sound server call time(). So they are not defined under the C library's names. Every executable
// linked with platform_core is linked with --wrap for the three names (platform/CMakeLists.txt):
// the calls in the executable's own objects go to the __wrap_ functions below, while every shared
// library keeps binding to the C library's, and no executable defines or exports the names.
// (Macros in platform/crt.h would do the same for the game's files only, but a macro named time
// also renames std::time and every later use of the word.)
#include <ctime>

#include "platform/core/WindowSystem.h"

namespace {
// Like the Windows CRT, each thread has its own generator, starting as if seeded with 1.
thread_local unsigned int randState = 1;
}  // namespace

extern "C" int __wrap_rand(void) noexcept
{
    randState = randState * 214013u + 2531011u;  // unsigned: wraps mod 2^32
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

extern "C" void __wrap_srand(unsigned int seed) noexcept { randState = seed; }

extern "C" time_t __wrap_time(time_t* timer) noexcept
{
    const auto seconds = static_cast<time_t>(platform::windowSystem().calendarSeconds());
    if (timer != nullptr) *timer = seconds;
    return seconds;
}
