// Making a line's row pattern and blending its rows.
#include "platform/cairo/LinePattern.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/Simd.h"

#if defined(VANTOREL_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace platform::cairo {

void LinePattern::make(const LineShape& line, const Blender& colour, int group)
{
    const LineCoverage coverage(line);
    group_ = group;
    // Every pixel whose centre can lie within the half span of the crossing.
    pixels_ = (static_cast<int>(std::floor(2 * line.halfSpan)) + 1 + group - 1) / group * group;
    const int lanesPerGroup = 8 * group;
    const int vector = 2 * group;  // 16-bit lanes in one of the group's four vectors
    lanes_.resize(static_cast<std::size_t>(kPhases * pixels_ * 8));  // every lane is written
    for (int phase = 0; phase < kPhases; ++phase) {
        const double offset = (phase + 0.5) / kPhases;
        for (int j = 0; j < pixels_; ++j) {
            // Pixel j's centre lies offset + j - halfSpan right of the crossing.
            const double along = offset + j - line.halfSpan;
            const auto c = coverage.across(static_cast<float>(-along * line.uy));
            const auto level = static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 256.0f + 0.5f);
            const std::uint32_t source = scalePixel(colour.pixel(), level);
            const auto keep = static_cast<std::uint16_t>(256 - (source >> 24));
            // Where the pixel's lanes are: its 128-bit lane, then low or high half of four.
            const int i = j % group;
            const int high = (i % 4) / 2;
            const int lane = (i / 4) * 8 + (i % 2) * 4;
            std::uint16_t* out = lanes_.data() + (static_cast<std::ptrdiff_t>(phase) * (pixels_ / group) + j / group) * lanesPerGroup;
            for (int channel = 0; channel < 4; ++channel) {
                out[high * vector + lane + channel] = static_cast<std::uint16_t>((source >> (8 * channel)) & 0xFF);
                out[(2 + high) * vector + lane + channel] = keep;
            }
        }
    }
}

namespace {

// One row: source + destination * keep / 256 per channel, the same arithmetic as a blend at each
// pixel's coverage, four pixels at a time.
void blendFours(std::uint32_t* at, const std::uint16_t* lanes, int groups)
{
    for (int group = 0; group < groups; ++group, lanes += 32, at += 4) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto lane = [lanes](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8 * i)); };
        const __m128i low =
            _mm_add_epi16(lane(0), _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(destination, zero), lane(2)), 8));
        const __m128i high =
            _mm_add_epi16(lane(1), _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(destination, zero), lane(3)), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(low, high));
#else
        for (int i = 0; i < 4; ++i) {
            const int base = (i / 2) * 8 + (i % 2) * 4;
            std::uint32_t out = 0;
            for (int channel = 0; channel < 4; ++channel) {
                const std::uint32_t d = (at[i] >> (8 * channel)) & 0xFF;
                out |= (lanes[base + channel] + (d * lanes[16 + base + channel] >> 8)) << (8 * channel);
            }
            at[i] = out;
        }
#endif
    }
}

#if defined(VANTOREL_HAS_AVX2_PATHS)
// The same, eight pixels at a time.
[[gnu::target("avx2")]] void blendEights(std::uint32_t* at, const std::uint16_t* lanes, int groups)
{
    for (int group = 0; group < groups; ++group, lanes += 64, at += 8) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const auto* vectors = reinterpret_cast<const __m256i*>(lanes);  // colour low, high; keep low, high
        const __m256i low = _mm256_add_epi16(
            _mm256_loadu_si256(vectors),
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(destination, zero), _mm256_loadu_si256(vectors + 2)), 8));
        const __m256i high = _mm256_add_epi16(
            _mm256_loadu_si256(vectors + 1),
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(destination, zero), _mm256_loadu_si256(vectors + 3)), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(low, high));
    }
}

[[gnu::target("avx2")]] void blendRowsOfEights(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left,
                                                double slope, const std::uint16_t* lanes, std::ptrdiff_t phaseStride,
                                                int groups)
{
    for (int y = 0; y < rows; ++y, left += slope, row += stride) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(LinePattern::kPhases - 1, static_cast<int>((whole + 1 - left) * LinePattern::kPhases));
        blendEights(row + whole + 1, lanes + phase * phaseStride, groups);
    }
}
#endif

}  // namespace

int LinePattern::groupForThisProcessor() { return hasAvx2() ? 8 : 4; }

void LinePattern::blendRow(std::uint32_t* at, double offset) const
{
    const int phase = std::min(kPhases - 1, static_cast<int>(offset * kPhases));
    const int groups = pixels_ / group_;
    const std::uint16_t* lanes = lanes_.data() + static_cast<std::ptrdiff_t>(phase) * pixels_ * 8;
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (group_ == 8) {
        blendEights(at, lanes, groups);
        return;
    }
#endif
    blendFours(at, lanes, groups);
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

void LinePattern::blendRows(const PixelBuffer& pixels, const LineShape& line, int fromRow, int toRow) const
{
    const int groups = pixels_ / group_;
    const std::ptrdiff_t phaseStride = static_cast<std::ptrdiff_t>(pixels_) * 8;
    double left = line.x0 + (fromRow + 0.5 - line.y0) * line.slope - line.halfSpan - 0.5;
    std::uint32_t* row = pixels.row(fromRow);
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (group_ == 8) {
        blendRowsOfEights(row, pixels.stridePixels, toRow - fromRow + 1, left, line.slope, lanes_.data(), phaseStride,
                          groups);
        return;
    }
#endif
    for (int y = fromRow; y <= toRow; ++y, left += line.slope, row += pixels.stridePixels) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(kPhases - 1, static_cast<int>((whole + 1 - left) * kPhases));
        blendFours(row + whole + 1, lanes_.data() + phase * phaseStride, groups);
    }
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
    const Key key{std::llround(line.ux * kDirectionSteps), std::llround(line.uy * kDirectionSteps),
                  (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(static_cast<float>(line.half))) << 32) |
                      colour.pixel()};
    auto [it, made] = entries_.try_emplace(key);
    if (made) {
        it->second.pattern = std::make_unique<LinePattern>();
        it->second.pattern->make(line, colour, LinePattern::groupForThisProcessor());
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
