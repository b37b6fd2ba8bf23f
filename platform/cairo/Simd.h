// Which vector instructions the band rasteriser may use beyond the SSE2 every x86-64 processor
// has: its busiest loops have AVX2 forms, taken when the processor has AVX2.
#pragma once

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define VANTOREL_HAS_AVX2_PATHS 1
#endif

// The intrinsics of both, for every file with vector forms.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VANTOREL_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace platform::cairo {

namespace detail {
// Whether the AVX2 forms are used: the processor has AVX2 and no test turned them off. Set before
// main, read by every busy loop.
extern std::atomic<bool> avx2InUse;
}  // namespace detail

inline bool hasAvx2() { return detail::avx2InUse.load(std::memory_order_relaxed); }
// Tests turn the AVX2 forms off to check that the SSE2 ones draw the same; turning them on again
// takes effect only where the processor has AVX2.
void allowAvx2(bool allowed);

// Sets every pixel of [from, to) to value with 32-byte stores; only where hasAvx2().
void fillPixelsAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);

}  // namespace platform::cairo
