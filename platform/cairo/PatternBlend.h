// Four pixels of a line pattern blended: the baseline's groups, and the four after the groups of
// eight in the wider forms.
#pragma once

#include <cstdint>

#include "platform/cairo/Simd.h"

namespace platform::cairo {

// Four pixels: source + destination * keep / 256 per channel, the same arithmetic as a blend at
// each pixel's coverage. The four vectors of lanes (colour low, high, keep low, high) lie
// `vector` lanes apart.
inline void blendPatternFour(std::uint32_t* at, const std::uint16_t* lanes, int vector)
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


}  // namespace platform::cairo
