// Which vector instructions the band rasteriser may use beyond the SSE2 every x86-64 processor
// has: its busiest loops have AVX2 forms, taken when the processor has AVX2.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::cairo {

#if defined(__x86_64__) && defined(__GNUC__)
#define VANTOREL_HAS_AVX2_PATHS 1
#endif

// Whether this processor has AVX2 and its use is allowed (it is unless a test turned it off).
bool hasAvx2();
// Tests turn the AVX2 forms off to check that the SSE2 ones draw the same.
void allowAvx2(bool allowed);

// Sets every pixel of [from, to) to value with 32-byte stores; only where hasAvx2().
void fillPixelsAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);

}  // namespace platform::cairo
