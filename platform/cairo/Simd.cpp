// Asking the processor once for AVX2.
#include "platform/cairo/Simd.h"

namespace platform::cairo {

namespace {

// Detects AVX2 to set the shared flag during static initialisation and to limit later changes to
// it, and fills pixel runs eight at a time where AVX2 forms are built.
bool processorHasAvx2()
{
#if defined(VANTOREL_HAS_AVX2_PATHS)
    // Static initialisation can run before the processor data is set up, so it is requested here.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace

std::atomic<bool> detail::avx2InUse{processorHasAvx2()};

// Relaxed order suffices because the flag publishes no other data.
void allowAvx2(bool allowed) { detail::avx2InUse.store(allowed && processorHasAvx2(), std::memory_order_relaxed); }

#if defined(VANTOREL_HAS_AVX2_PATHS)
[[gnu::target("avx2")]] void fillPixelsAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
    const __m256i eight = _mm256_set1_epi32(static_cast<int>(value));
    // A run of 45 pixels takes one round of 32, one of 8, then five single stores.
    for (; from + 32 <= to; from += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 8), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 16), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 24), eight);
    }
    for (; from + 8 <= to; from += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), eight);
    for (; from < to; ++from) *from = value;
}
#else
void fillPixelsAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
    for (; from < to; ++from) *from = value;
}
#endif

}  // namespace platform::cairo
