// The band rasteriser's busiest loops, one table for each set of vector instructions they have
// forms for. A render target takes its table when it is made (the processor's widest), and every
// row it draws goes through that table: which forms run is decided there and nowhere else. Each
// set's forms live in files of their own (the AVX2 ones in the *Avx2.cpp files); a new set is a
// new table in RowKernels.cpp and its files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::cairo {

struct PixelBuffer;
struct CircleShape;
struct LineShape;
struct ImageShape;
struct MaskShape;
class Blender;

// How a line pattern's pixels are grouped for blending: `eights` groups of eight pixels, then
// `four` (0 or 1) groups of four (see LinePattern).
struct PatternGroups {
    int eights;
    int four;
};

struct RowKernels {
    const char* name;

    // Sets every pixel of [from, to) to value; for runs of kLongFill pixels or more (shorter ones
    // are filled in place, the same way for every table).
    static constexpr std::ptrdiff_t kLongFill = 64;
    void (*fillLong)(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);

    // The rows [fromRow, toRow] of a circle large enough for its edge to be taken as straight
    // across each pixel.
    void (*largeCircleRows)(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);

    // The rows [fromRow, toRow] of a line; its pattern's rows go through `rows`, this table.
    void (*lineRows)(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                     int fromRow, int toRow);

    // A line pattern's phase blended into one row from `at`, and into `rows` rows `stride`
    // pixels apart whose patterns start `left` pixels in on the first, moving `slope` per row.
    void (*patternRow)(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
    void (*patternRows)(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                        const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);

    // The rows [fromRow, toRow] of a kept image painted source-over, and of a kept coverage image
    // in its colour.
    void (*imageRows)(const PixelBuffer& pixels, const ImageShape& image, int fromRow, int toRow);
    void (*maskRows)(const PixelBuffer& pixels, const MaskShape& mask, int fromRow, int toRow);
};

// The forms every build has: SSE2, which every x86-64 processor has, or plain C++ elsewhere.
const RowKernels& baselineRows();
// The AVX2 forms, where the processor has AVX2; the baseline elsewhere.
const RowKernels& widestRows();

// Each table's entries, defined in the files of their instruction set.
void fillLongBaseline(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);
void largeCircleRowsBaseline(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);
void lineRowsBaseline(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                      int fromRow, int toRow);
void patternRowBaseline(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
void patternRowsBaseline(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                         const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);
void imageRowsBaseline(const PixelBuffer& pixels, const ImageShape& image, int fromRow, int toRow);
void maskRowsBaseline(const PixelBuffer& pixels, const MaskShape& mask, int fromRow, int toRow);

void fillLongAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);
void largeCircleRowsAvx2(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);
void lineRowsAvx2(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, const Blender& colour,
                  int fromRow, int toRow);
void patternRowAvx2(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
void patternRowsAvx2(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                     const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);
void imageRowsAvx2(const PixelBuffer& pixels, const ImageShape& image, int fromRow, int toRow);
void maskRowsAvx2(const PixelBuffer& pixels, const MaskShape& mask, int fromRow, int toRow);

}  // namespace platform::cairo
