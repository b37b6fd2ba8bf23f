// Making a line's row pattern and blending its rows.
#include "platform/cairo/LinePattern.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/PatternBlend.h"
#include "platform/cairo/RowKernels.h"

namespace platform::cairo {

void LinePattern::make(const LineShape& line, std::uint32_t colour)
{
    const LineCoverage coverage(line);
    // Every pixel whose centre can lie within the half span of the crossing.
    const int reach = static_cast<int>(std::floor(2 * line.halfSpan)) + 1;
    pixels_ = (reach + 7) / 8 * 8;
    // The source pixel and its keep (256 minus its alpha) for each phase and pixel.
    std::vector<std::uint32_t> sources(static_cast<std::size_t>(kPhases * reach));
    int covered = 0;  // pixels up to the last one any phase covers
    for (int phase = 0; phase < kPhases; ++phase) {
        const double offset = (phase + 0.5) / kPhases;
        for (int j = 0; j < reach; ++j) {
            // Pixel j's centre lies offset + j - halfSpan right of the crossing.
            const double along = offset + j - line.halfSpan;
            const auto c = coverage.across(static_cast<float>(-along * line.uy));
            const auto level = static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 256.0f + 0.5f);
            const std::uint32_t source = scalePixel(colour, level);
            sources[static_cast<std::size_t>(phase * reach + j)] = source;
            if (source != 0) covered = std::max(covered, j + 1);
        }
    }
    const int blended = (covered + 3) / 4 * 4;
    groups_ = {blended / 8, blended % 8 / 4};
    phaseLanes_ = 64 * groups_.eights + 32 * groups_.four;
    lanes_.assign(static_cast<std::size_t>(kPhases * phaseLanes_), 0);
    for (int phase = 0; phase < kPhases; ++phase) {
        std::uint16_t* const lanes = lanes_.data() + phase * phaseLanes_;
        for (int j = 0; j < blended; ++j) {
            const std::uint32_t source = j < reach ? sources[static_cast<std::size_t>(phase * reach + j)] : 0;
            const auto keep = static_cast<std::uint16_t>(256 - (source >> 24));
            // Where the pixel's lanes are: its group, its vector (low or high half of four), its
            // 128-bit half in a group of eight, its place in the pair.
            const bool inEight = j < 8 * groups_.eights;
            const int i = inEight ? j % 8 : j - 8 * groups_.eights;
            const int vector = inEight ? 16 : 8;  // lanes per vector
            std::uint16_t* const group = lanes + (inEight ? 64 * (j / 8) : 64 * groups_.eights);
            const int lane = (i / 4) * 8 + (i % 2) * 4;
            const int high = (i % 4) / 2;
            for (int channel = 0; channel < 4; ++channel) {
                group[high * vector + lane + channel] = static_cast<std::uint16_t>((source >> (8 * channel)) & 0xFF);
                group[(2 + high) * vector + lane + channel] = keep;
            }
        }
    }
}

void patternRowBaseline(std::uint32_t* at, const std::uint16_t* lanes, PatternGroups groups)
{
    for (int group = 0; group < groups.eights; ++group, lanes += 64, at += 8) {
        blendPatternFour(at, lanes, 16);
        blendPatternFour(at + 4, lanes + 8, 16);
    }
    if (groups.four != 0) blendPatternFour(at, lanes, 8);
}

void patternRowsBaseline(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                         const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, PatternGroups groups)
{
    for (int y = 0; y < rows; ++y, left += slope, row += stride) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(LinePattern::kPhases - 1, static_cast<int>((whole + 1 - left) * LinePattern::kPhases));
        patternRowBaseline(row + whole + 1, lanes + phase * phaseLanes, groups);
    }
}

void LinePattern::blendRow(const RowKernels& rows, std::uint32_t* at, double offset) const
{
    const int phase = std::min(kPhases - 1, static_cast<int>(offset * kPhases));
    rows.patternRow(at, lanes_.data() + phase * phaseLanes_, groups_);
}

bool LinePattern::rowsInside(const LineShape& line, int width, int& fromRow, int& toRow) const
{
    // The left end of row y is linear in y: left(y) = left0 + y * slope; it must stay within
    // [0, width - 1 - pixels]. A row is given up at each end against rounding.
    const double left0 = line.x0 + (0.5 - line.y0) * line.slope - line.halfSpan - 0.5;
    const double high = width - 1.0 - pixels_;
    if (high < 0) return false;
    double lo = -1e9, hi = 1e9;
    if (line.slope > 0) {
        lo = -left0 / line.slope;
        hi = (high - left0) / line.slope;
    } else if (line.slope < 0) {
        lo = (high - left0) / line.slope;
        hi = -left0 / line.slope;
    } else if (left0 < 0 || left0 > high) {
        return false;
    }
    fromRow = std::max(fromRow, ceilInt(std::max(lo, -1e6)) + 1);
    toRow = std::min(toRow, floorInt(std::min(hi, 1e6)) - 1);
    return fromRow <= toRow;
}

void LinePattern::blendRows(const RowKernels& rows, const PixelBuffer& pixels, const LineShape& line, int fromRow,
                            int toRow) const
{
    const double left = line.x0 + (fromRow + 0.5 - line.y0) * line.slope - line.halfSpan - 0.5;
    rows.patternRows(pixels.row(fromRow), pixels.stridePixels, toRow - fromRow + 1, left, line.slope, lanes_.data(),
                     phaseLanes_, groups_);
}

std::size_t LinePatterns::KeyHash::operator()(const Key& key) const
{
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the three words
    for (const std::uint64_t word :
         {static_cast<std::uint64_t>(key.ux), static_cast<std::uint64_t>(key.uy), key.widthAndColour}) {
        h ^= word;
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
}

const LinePattern* LinePatterns::find(const LineShape& line, const Blender& colour)
{
    constexpr double kDirectionSteps = 1 << 24;
    const auto half = static_cast<float>(line.half);
    const Key key{std::llround(line.ux * kDirectionSteps), std::llround(line.uy * kDirectionSteps),
                  (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(half)) << 32) | colour.pixel()};
    auto [it, made] = entries_.try_emplace(key);
    if (made) {
        it->second.pattern = std::make_unique<LinePattern>();
        it->second.pattern->make(LineShape::sides(static_cast<double>(key.ux) / kDirectionSteps,
                                                  static_cast<double>(key.uy) / kDirectionSteps, half),
                                 colour.pixel());
    }
    it->second.lastFrame = frame_;
    return it->second.pattern.get();
}

void LinePatterns::endFrame()
{
    constexpr std::size_t kKept = 256;
    if (entries_.size() > kKept) std::erase_if(entries_, [this](const auto& entry) { return entry.second.lastFrame != frame_; });
    ++frame_;
}

}  // namespace platform::cairo
