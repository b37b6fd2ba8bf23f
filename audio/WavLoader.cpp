// The WAV loader: walks a file's RIFF chunks and copies its format and samples into a clip.
#include "audio/WavLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kRiff = fourCC("RIFF");
constexpr DWORD kWave = fourCC("WAVE");
constexpr DWORD kFmt = fourCC("fmt ");
constexpr DWORD kData = fourCC("data");

// The sub-format of 32-bit float samples in an extensible format record.
constexpr GUID kFloatSubFormat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr std::uint32_t kFloatExponent = 0x7F800000u;  // all ones: an infinity or not a number

HRESULT lastError() { return HRESULT_FROM_WIN32(GetLastError()); }

// A little-endian 32-bit number from four bytes of the file.
DWORD littleEndian(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
           static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

// 32-bit float samples, plain or in an extensible record that says so (the only float format a voice plays).
bool holdsFloatSamples(const WAVEFORMATEXTENSIBLE& format)
{
    if (format.Format.wBitsPerSample != 32) return false;
    if (format.Format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return true;
    constexpr WORD extensionBytes = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    const GUID subFormat = format.SubFormat;  // a copy: the record is byte-packed
    return format.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.Format.cbSize >= extensionBytes &&
           subFormat == kFloatSubFormat;
}

// Infinite and not-a-number float samples become silence, so that they never reach the device;
// finite samples keep their bits. The test is on the bits, which WAV files store little-endian.
void silenceNonFiniteSamples(SoundClip& clip)
{
    if (!holdsFloatSamples(clip.format)) return;
    for (std::size_t at = 0; at + sizeof(std::uint32_t) <= clip.data.size(); at += sizeof(std::uint32_t)) {
        BYTE* sample = clip.data.data() + at;
        if ((littleEndian(sample) & kFloatExponent) == kFloatExponent)
            std::fill_n(sample, sizeof(std::uint32_t), BYTE{0});
    }
}

// Reads up to four bytes; false with hr set when the read itself failed. got says how many came.
bool readWord(HANDLE file, DWORD& value, DWORD& got, HRESULT& hr)
{
    BYTE bytes[4]{};
    if (!ReadFile(file, bytes, sizeof bytes, &got, nullptr)) {
        hr = lastError();
        return false;
    }
    value = littleEndian(bytes);
    return true;
}

// Steps 2 to 5 of a load, on an open file; the caller closes it.
HRESULT readClip(HANDLE file, SoundClip& clip)
{
    DWORD size = 0;
    DWORD position = 0;
    HRESULT hr = findChunk(file, kRiff, size, position);
    if (hr != S_OK) return hr;
    BYTE form[4]{};
    hr = readChunkData(file, form, sizeof form, position);
    if (FAILED(hr)) return hr;
    if (littleEndian(form) != kWave) return S_FALSE;

    hr = findChunk(file, kFmt, size, position);
    if (hr != S_OK) return hr;
    // A longer format chunk (a newer or odd writer) fills the 40-byte record and no more.
    const DWORD formatBytes = std::min<DWORD>(size, sizeof clip.format);
    hr = readChunkData(file, &clip.format, formatBytes, position);
    if (FAILED(hr)) return hr;

    hr = findChunk(file, kData, size, position);
    if (hr != S_OK) return hr;
    // A header may claim up to 4 GiB; a data chunk that runs past the end of the file (a truncated
    // file) fails the load before anything is allocated for it.
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize)) return lastError();
    if (static_cast<LONGLONG>(position) + static_cast<LONGLONG>(size) > fileSize.QuadPart)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    try {
        clip.data.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;  // a file larger than memory: that sound stays silent
    }
    hr = readChunkData(file, clip.data.data(), size, position);
    if (FAILED(hr)) return hr;
    silenceNonFiniteSamples(clip);

    clip.buffer = XAUDIO2_BUFFER{};
    clip.buffer.Flags = XAUDIO2_END_OF_STREAM;
    clip.buffer.AudioBytes = size;
    clip.buffer.pAudioData = clip.data.data();
    return S_OK;
}

}  // namespace

HRESULT findChunk(HANDLE file, DWORD id, DWORD& size, DWORD& position)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return lastError();

    bool sawRiff = false;
    UINT64 offset = 0;  // wider than the file's 32-bit sizes, so that a walk over huge claims cannot wrap
    for (;;) {
        DWORD chunkId = 0;
        DWORD chunkSize = 0;
        DWORD got = 0;
        HRESULT hr = S_OK;
        if (!readWord(file, chunkId, got, hr)) return hr;
        if (got < 4) return S_FALSE;
        if (!readWord(file, chunkSize, got, hr)) return hr;
        if (got < 4) return S_FALSE;

        UINT64 dataSize = chunkSize;
        if (chunkId == kRiff) {
            sawRiff = true;
            DWORD form = 0;
            if (!readWord(file, form, got, hr)) return hr;
            dataSize = 4;  // the walk goes on with the first chunk inside the RIFF chunk
        } else {
            dataSize += chunkSize & 1;  // odd-sized chunks are followed by a pad byte
            LARGE_INTEGER skip{};
            skip.QuadPart = static_cast<LONGLONG>(dataSize);
            if (!SetFilePointerEx(file, skip, nullptr, FILE_CURRENT)) return lastError();
        }

        offset += 8;
        if (chunkId == id) {
            if (offset > 0xFFFFFFFFu) return S_FALSE;  // beyond what a 32-bit position can name
            size = chunkId == kRiff ? 4 : chunkSize;
            position = static_cast<DWORD>(offset);
            return S_OK;
        }
        offset += dataSize;
        if (!sawRiff) return S_FALSE;  // the file did not begin with a RIFF chunk
    }
}

HRESULT readChunkData(HANDLE file, void* buffer, DWORD count, DWORD position)
{
    LARGE_INTEGER where{};
    where.QuadPart = position;
    if (!SetFilePointerEx(file, where, nullptr, FILE_BEGIN)) return lastError();
    DWORD got = 0;
    if (!ReadFile(file, buffer, count, &got, nullptr)) return lastError();
    if (got != count) return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    return S_OK;
}

HRESULT loadWav(const std::string& path, SoundClip& clip)
{
    clip = SoundClip{};
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastError();

    HRESULT hr = readClip(file, clip);
    if (!CloseHandle(file) && hr == S_OK) hr = lastError();
    if (hr == S_OK) {
        clip.loaded = true;
    } else {
        clip = SoundClip{};  // nothing of a failed load is kept
    }
    return hr;
}
