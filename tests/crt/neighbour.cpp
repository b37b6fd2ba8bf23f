// A shared library of the process that uses the C library's generator and clock itself, as Cairo,
// fontconfig and X11 do.
#include <cstdlib>
#include <ctime>

extern "C" int neighbourDraws(int count)
{
    int last = 0;
    for (int i = 0; i < count; ++i) last = std::rand();
    return last;
}

extern "C" void neighbourSeeds(unsigned seed) { std::srand(seed); }

extern "C" long long neighbourTime() { return static_cast<long long>(std::time(nullptr)); }
