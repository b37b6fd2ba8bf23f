// Which wave formats a source voice accepts, shared by the FAudio engine and the headless one so that
// a clip sounds (or stays silent) the same in both.
#pragma once

#include "platform/xaudio2.h"

namespace platform::audio {

// The sub-format GUIDs of WAVEFORMATEXTENSIBLE for integer PCM and 32-bit float samples.
constexpr GUID kSubFormatPcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID kSubFormatFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

constexpr UINT32 kMinSampleRate = 1000;
constexpr UINT32 kMaxSampleRate = 200000;
constexpr WORD kMaxChannels = 8;  // the mixer's default channel maps stop at 7.1

// Integer PCM of 8, 16, 24 or 32 bits, or 32-bit float, plain or extensible, 1 to 8 channels, with a
// block size that matches. Everything else (compressed formats, a record that contradicts itself) is
// refused before any mixer sees it. The record may be a WAVEFORMATEXTENSIBLE of 40 bytes at most.
inline bool playableFormat(const WAVEFORMATEX& format)
{
    if (format.nChannels < 1 || format.nChannels > kMaxChannels) return false;
    if (format.nSamplesPerSec < kMinSampleRate || format.nSamplesPerSec > kMaxSampleRate) return false;
    const WORD bits = format.wBitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (format.nBlockAlign != format.nChannels * (bits / 8)) return false;

    bool isFloat = false;
    switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM: break;
    case WAVE_FORMAT_IEEE_FLOAT: isFloat = true; break;
    case WAVE_FORMAT_EXTENSIBLE: {
        constexpr WORD extensionBytes = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        if (format.cbSize < extensionBytes) return false;
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        if (extensible.SubFormat == kSubFormatFloat)
            isFloat = true;
        else if (!(extensible.SubFormat == kSubFormatPcm))
            return false;
        const WORD valid = extensible.Samples.wValidBitsPerSample;
        if (valid > bits) return false;
        break;
    }
    default: return false;
    }
    return !isFloat || bits == 32;
}

// The one format the headless mixer hears; others play silently for their length.
inline bool isPcm16(const WAVEFORMATEX& format)
{
    if (format.wBitsPerSample != 16) return false;
    if (format.wFormatTag == WAVE_FORMAT_PCM) return true;
    return format.wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
           reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat == kSubFormatPcm;
}

}  // namespace platform::audio
