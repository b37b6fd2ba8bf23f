// Asking the processor once for AVX2.
#include "platform/cairo/Simd.h"

namespace platform::cairo {

namespace {
std::atomic<bool> avx2Allowed{true};
}

bool hasAvx2()
{
#if defined(VANTOREL_HAS_AVX2_PATHS)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has && avx2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void allowAvx2(bool allowed) { avx2Allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace platform::cairo
