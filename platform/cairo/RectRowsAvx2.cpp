// Long runs of one pixel (the frame's clear, the middles of large shapes) with 32-byte stores.
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)

#include "platform/cairo/Avx2.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

namespace {

// Writes the value in blocks of 32 pixels, then in groups of eight, then singly, each loop
// starting where the last one stopped. A run of 77 pixels takes two blocks, one group and five
// single stores. The stores are unaligned ones, so a run may start at any pixel.
[[gnu::target("avx2")]] void fillWide(std::uint32_t* from, std::uint32_t* to, std::uint32_t value)
{
    const __m256i eight = _mm256_set1_epi32(static_cast<int>(value));
    for (; from + 32 <= to; from += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 8), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 16), eight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(from + 24), eight);
    }
    for (; from + 8 <= to; from += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(from), eight);
    for (; from < to; ++from) *from = value;
}

}  // namespace

// The table's entry point, since fillWide is local to this file.
void fillLongAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value) { fillWide(from, to, value); }

}  // namespace platform::cairo

#endif
