// Which vector instructions the band rasteriser may use beyond the SSE2 every x86-64 processor
// has: its busiest loops have AVX2 forms, taken when the processor has AVX2.
#pragma once

#include <atomic>

namespace platform::cairo {

#if defined(__x86_64__) && defined(__GNUC__)
#define VANTOREL_HAS_AVX2_PATHS 1
#endif

// Whether this processor has AVX2 and its use is allowed (it is unless a test turned it off).
bool hasAvx2();
// Tests turn the AVX2 forms off to check that the SSE2 ones draw the same.
void allowAvx2(bool allowed);

}  // namespace platform::cairo
