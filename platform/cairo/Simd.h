// Which vector instructions this build has forms for beyond the plain ones: SSE2 wherever the
// compiler targets it (every x86-64 processor has it), and AVX2 forms on x86-64 with GCC or Clang,
// taken where the processor has AVX2 (see RowKernels.h). The SSE2 intrinsics come with it; the
// AVX2 ones only with Avx2.h, for the files of the AVX2 forms.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define VANTOREL_HAS_AVX2_PATHS 1
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#if defined(__SSE2__)
namespace platform::cairo {

// Three SSE2 operations of the baseline forms, which compile to one instruction each on x86. For
// WebAssembly, emscripten's SSE2 headers form the conversion lane by lane through the C library
// (a quarter of a battle frame's drawing went there), and the lesser and greater of two from a
// comparison and a select; WebAssembly has one instruction for each, whose results are SSE2's:
// the conversion's for every value inside the int range (all the rasteriser converts are
// coverages of 0..256.5), and minps' and maxps' for every pair, NaN included (the second operand).

// Float lanes to whole numbers, towards zero (_mm_cvttps_epi32); a < b ? a : b in each lane
// (_mm_min_ps); a > b ? a : b in each lane (_mm_max_ps).
#if defined(__wasm_simd128__)
inline __m128i truncateLanes(__m128 v)
{
    return static_cast<__m128i>(wasm_i32x4_trunc_sat_f32x4(static_cast<v128_t>(v)));
}
inline __m128 lesserLanes(__m128 a, __m128 b)
{
    return static_cast<__m128>(wasm_f32x4_pmin(static_cast<v128_t>(b), static_cast<v128_t>(a)));
}
inline __m128 greaterLanes(__m128 a, __m128 b)
{
    return static_cast<__m128>(wasm_f32x4_pmax(static_cast<v128_t>(b), static_cast<v128_t>(a)));
}
#else
inline __m128i truncateLanes(__m128 v) { return _mm_cvttps_epi32(v); }
inline __m128 lesserLanes(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m128 greaterLanes(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
#endif

}  // namespace platform::cairo
#endif
