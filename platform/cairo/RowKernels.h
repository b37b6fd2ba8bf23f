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
class Blender;
class LineCoverage;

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

    // Columns [first, last] of a line's row, d and t the first column's distances across the line
    // and along it, stepping by stepD and stepT per column: a row away from the ends (only the
    // sides cut its pixels; t unused), and one near an end.
    using LineRun = void (*)(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                             std::uint32_t* row, int first, int last, float d, float t, float stepD, float stepT);
    LineRun lineSides;
    LineRun lineEnds;

    // A line pattern's phase blended into one row from `at`, and into `rows` rows `stride`
    // pixels apart whose patterns start `left` pixels in on the first, moving `slope` per row.
    void (*patternRow)(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
    void (*patternRows)(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                        const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);

    // A row's run of a kept image painted source-over, and of a kept coverage image in a colour
    // (whose wholly covered part [solidFrom, solidTo] may be filled); `room` pixels may be written.
    void (*imageRun)(std::uint32_t* to, const std::uint32_t* from, int count, int room);
    void (*maskRun)(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source,
                    int solidFrom, int solidTo);
};

// The forms every build has: SSE2, which every x86-64 processor has, or plain C++ elsewhere.
const RowKernels& baselineRows();
// The AVX2 forms, where the processor has AVX2; the baseline elsewhere.
const RowKernels& widestRows();

// Each table's entries, defined in the files of their instruction set.
void fillLongBaseline(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);
void largeCircleRowsBaseline(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);
void lineSidesBaseline(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                       std::uint32_t* row, int first, int last, float d, float t, float stepD, float stepT);
void lineEndsBaseline(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels,
                      std::uint32_t* row, int first, int last, float d, float t, float stepD, float stepT);
void patternRowBaseline(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
void patternRowsBaseline(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                         const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);
void imageRunBaseline(std::uint32_t* to, const std::uint32_t* from, int count, int room);
void maskRunBaseline(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source,
                     int solidFrom, int solidTo);

void fillLongAvx2(std::uint32_t* from, std::uint32_t* to, std::uint32_t value);
void largeCircleRowsAvx2(const PixelBuffer& pixels, const CircleShape& circle, int fromRow, int toRow);
void lineSidesAvx2(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels, std::uint32_t* row,
                   int first, int last, float d, float t, float stepD, float stepT);
void lineEndsAvx2(const Blender& colour, const LineCoverage& coverage, const PixelBuffer& pixels, std::uint32_t* row,
                  int first, int last, float d, float t, float stepD, float stepT);
void patternRowAvx2(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups);
void patternRowsAvx2(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                     const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups);
void imageRunAvx2(std::uint32_t* to, const std::uint32_t* from, int count, int room);
void maskRunAvx2(std::uint32_t* to, const std::uint8_t* coverage, int count, int room, std::uint32_t source,
                 int solidFrom, int solidTo);

}  // namespace platform::cairo
