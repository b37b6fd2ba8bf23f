// The tables of the band rasteriser's vector forms, and the choice of one for the processor,
// made once.
#include "platform/cairo/RowKernels.h"

#include "platform/cairo/Simd.h"

namespace platform::cairo {

// Keeps one constant table per instruction set and returns references to them, which stay valid
// for the whole program. Entries are matched by position, so their order must follow the members
// of RowKernels. The AVX2 table is reached only through the processor check.
const RowKernels& baselineRows()
{
    static constexpr RowKernels table{
#if defined(__SSE2__)
        "SSE2",
#else
        "plain",
#endif
        fillLongBaseline,   largeCircleRowsBaseline, lineRowsBaseline,  patternRowBaseline,
        patternRowsBaseline, imageRowsBaseline,      maskRowsBaseline,
    };
    return table;
}

#if defined(VANTOREL_HAS_AVX2_PATHS)
namespace {

const RowKernels& avx2Rows()
{
    static constexpr RowKernels table{
        "AVX2",          fillLongAvx2,  largeCircleRowsAvx2, lineRowsAvx2, patternRowAvx2,
        patternRowsAvx2, imageRowsAvx2, maskRowsAvx2,
    };
    return table;
}

bool processorHasAvx2()
{
    // Needed before the query in case this runs during static initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace
#endif

const RowKernels& widestRows()
{
#if defined(VANTOREL_HAS_AVX2_PATHS)
    // The first call decides; later ones reuse the bound reference without asking the processor
    // again.
    static const RowKernels& widest = processorHasAvx2() ? avx2Rows() : baselineRows();
    return widest;
#else
    return baselineRows();
#endif
}

}  // namespace platform::cairo
