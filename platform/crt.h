// The C runtime's services as the game gets them on Windows: the 15-bit generator rand/srand
// (the same sequence for the same seed on every system), the calendar time that seeds it, and wide
// formatted printing. On Linux the layer supplies rand, srand and time for the executable's own
// calls (platform/core/crt.cpp); the libraries it loads keep the C library's.
#pragma once

#include <cstdlib>
#include <ctime>
#include <cwchar>

#ifndef _WIN32
// The layer's versions serve the executable's own calls:
//   srand(s): state = s;  rand(): state = state * 214013 + 2531011 (mod 2^32), (state >> 16) & 0x7FFF.
//   time: the calendar time in seconds; the headless backend fixes it to the seed it was given.
static_assert(RAND_MAX >= 0x7FFF);
constexpr int kCrtRandMax = 0x7FFF;
#else
constexpr int kCrtRandMax = RAND_MAX;  // 0x7FFF on Windows
#endif
