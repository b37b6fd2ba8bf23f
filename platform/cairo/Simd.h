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
