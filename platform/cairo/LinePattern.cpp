// Making a line's row pattern and blending its rows.
#include "platform/cairo/LinePattern.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/cairo/LineCoverage.h"
#include "platform/cairo/Simd.h"

namespace platform::cairo {

void LinePattern::make(const LineShape& line, const Blender& colour)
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
            const std::uint32_t source = scalePixel(colour.pixel(), level);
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

namespace {

// Four pixels: source + destination * keep / 256 per channel, the same arithmetic as a blend at
// each pixel's coverage. The four vectors of lanes (colour low, high, keep low, high) lie
// `vector` lanes apart.
inline void blendFour(std::uint32_t* at, const std::uint16_t* lanes, int vector)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto lane = [lanes, vector](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + vector * i)); };
    // Unpacked into the high bytes, each channel is 256 times itself: the high half of its product
    // with the keep is then the channel times the keep / 256.
    const __m128i low = _mm_add_epi16(lane(0), _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, destination), lane(2)));
    const __m128i high = _mm_add_epi16(lane(1), _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, destination), lane(3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(low, high));
#else
    for (int i = 0; i < 4; ++i) {
        const int base = (i / 2) * vector + (i % 2) * 4;
        std::uint32_t out = 0;
        for (int channel = 0; channel < 4; ++channel) {
            const std::uint32_t d = (at[i] >> (8 * channel)) & 0xFF;
            out |= (lanes[base + channel] + (d * lanes[2 * vector + base + channel] >> 8)) << (8 * channel);
        }
        at[i] = out;
    }
#endif
}

// One row, four pixels at a time.
void blendFours(std::uint32_t* at, const std::uint16_t* lanes, LinePattern::Groups groups)
{
    for (int group = 0; group < groups.eights; ++group, lanes += 64, at += 8) {
        blendFour(at, lanes, 16);
        blendFour(at + 4, lanes + 8, 16);
    }
    if (groups.four != 0) blendFour(at, lanes, 8);
}

#if defined(VANTOREL_HAS_AVX2_PATHS)
// The same, eight pixels at a time, and the four after them with 128-bit registers.
template <int kEights, int kFour>
[[gnu::target("avx2"), gnu::always_inline]] inline void blendEights(std::uint32_t* at, const std::uint16_t* lanes,
                                                                     LinePattern::Groups groups)
{
    const int eights = kEights >= 0 ? kEights : groups.eights;
    const int four = kFour >= 0 ? kFour : groups.four;
    for (int group = 0; group < eights; ++group, lanes += 64, at += 8) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const auto* vectors = reinterpret_cast<const __m256i*>(lanes);  // colour low, high; keep low, high
        // As in blendFour: channels unpacked into the high bytes, the product's high half.
        const __m256i low = _mm256_add_epi16(
            _mm256_loadu_si256(vectors), _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, destination), _mm256_loadu_si256(vectors + 2)));
        const __m256i high = _mm256_add_epi16(
            _mm256_loadu_si256(vectors + 1), _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, destination), _mm256_loadu_si256(vectors + 3)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(low, high));
    }
    if (four != 0) blendFour(at, lanes, 8);
}

template <int kEights, int kFour>
[[gnu::target("avx2")]] void rowsOfEights(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left, double slope,
                                          const std::uint16_t* lanes, std::ptrdiff_t phaseLanes, LinePattern::Groups groups)
{
    for (int y = 0; y < rows; ++y, left += slope, row += stride) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(LinePattern::kPhases - 1, static_cast<int>((whole + 1 - left) * LinePattern::kPhases));
        blendEights<kEights, kFour>(row + whole + 1, lanes + phase * phaseLanes, groups);
    }
}

// The row loop made for the groups the game's trails have at every scale (four pixels alone, one
// or two groups of eight, with or without four more), and a general one.
[[gnu::target("avx2")]] void blendRowsOfEights(std::uint32_t* row, std::ptrdiff_t stride, int rows, double left,
                                                double slope, const std::uint16_t* lanes, std::ptrdiff_t phaseLanes,
                                                LinePattern::Groups groups)
{
    using Rows = void (*)(std::uint32_t*, std::ptrdiff_t, int, double, double, const std::uint16_t*, std::ptrdiff_t,
                          LinePattern::Groups);
    Rows rowsOf = rowsOfEights<-1, -1>;
    if (groups.eights == 0 && groups.four != 0) rowsOf = rowsOfEights<0, 1>;
    if (groups.eights == 1) rowsOf = groups.four != 0 ? rowsOfEights<1, 1> : rowsOfEights<1, 0>;
    if (groups.eights == 2) rowsOf = groups.four != 0 ? rowsOfEights<2, 1> : rowsOfEights<2, 0>;
    rowsOf(row, stride, rows, left, slope, lanes, phaseLanes, groups);
}

[[gnu::target("avx2")]] void blendRowOfEights(std::uint32_t* at, const std::uint16_t* lanes, LinePattern::Groups groups)
{
    blendEights<-1, -1>(at, lanes, groups);
}
#endif

}  // namespace

void LinePattern::blendRow(std::uint32_t* at, double offset) const
{
    const int phase = std::min(kPhases - 1, static_cast<int>(offset * kPhases));
    const std::uint16_t* lanes = lanes_.data() + phase * phaseLanes_;
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (hasAvx2()) {
        blendRowOfEights(at, lanes, groups_);
        return;
    }
#endif
    blendFours(at, lanes, groups_);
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
    double left = line.x0 + (fromRow + 0.5 - line.y0) * line.slope - line.halfSpan - 0.5;
    std::uint32_t* row = pixels.row(fromRow);
#if defined(VANTOREL_HAS_AVX2_PATHS)
    if (hasAvx2()) {
        blendRowsOfEights(row, pixels.stridePixels, toRow - fromRow + 1, left, line.slope, lanes_.data(), phaseLanes_,
                          groups_);
        return;
    }
#endif
    for (int y = fromRow; y <= toRow; ++y, left += line.slope, row += pixels.stridePixels) {
        const int whole = static_cast<int>(left);  // left >= 0 here: the floor
        const int phase = std::min(kPhases - 1, static_cast<int>((whole + 1 - left) * kPhases));
        blendFours(row + whole + 1, lanes_.data() + phase * phaseLanes_, groups_);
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
        it->second.pattern->make(line, colour);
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
