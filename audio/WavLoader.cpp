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

// The file as the chunk walk reads it: through a buffer, so that the headers of many small chunks
// cost one read of the file between them rather than three calls each. Skips within the buffer
// move no file position; a longer one moves it past what the buffer holds.
class ChunkReader {
public:
    explicit ChunkReader(HANDLE file) : file_(file) {}

    // Reads a little-endian 32-bit number; false with hr set when the read itself failed. got says
    // how many of its four bytes came (fewer at the end of the file).
    bool readWord(DWORD& value, DWORD& got, HRESULT& hr)
    {
        if (filled_ - next_ < 4 && !refill(hr)) return false;
        got = std::min<DWORD>(4, filled_ - next_);
        BYTE bytes[4]{};
        std::memcpy(bytes, buffer_ + next_, got);
        next_ += got;
        value = littleEndian(bytes);
        return true;
    }

    // Moves forward over this many bytes; false with hr set when moving the file position failed.
    bool skip(UINT64 bytes, HRESULT& hr)
    {
        const DWORD buffered = filled_ - next_;
        if (bytes <= buffered) {
            next_ += static_cast<DWORD>(bytes);
            return true;
        }
        // The file position stands at the end of what the buffer holds.
        LARGE_INTEGER move{};
        move.QuadPart = static_cast<LONGLONG>(bytes - buffered);
        next_ = filled_ = 0;
        if (!SetFilePointerEx(file_, move, nullptr, FILE_CURRENT)) {
            hr = lastError();
            return false;
        }
        return true;
    }

private:
    // Keeps the bytes not yet read and fills the rest of the buffer from the file.
    bool refill(HRESULT& hr)
    {
        const DWORD kept = filled_ - next_;
        std::memmove(buffer_, buffer_ + next_, kept);
        next_ = 0;
        filled_ = kept;
        DWORD got = 0;
        if (!ReadFile(file_, buffer_ + kept, sizeof buffer_ - kept, &got, nullptr)) {
            hr = lastError();
            return false;
        }
        filled_ += got;
        return true;
    }

    HANDLE file_;
    BYTE buffer_[16 * 1024];
    DWORD filled_ = 0;  // bytes of the file in the buffer
    DWORD next_ = 0;    // the first of them not yet read
};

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
    // Nor is memory spent on samples that no voice would take: XAudio2 refuses a buffer larger than
    // this, and so does the load.
    if (size > XAUDIO2_MAX_BUFFER_BYTES) return XAUDIO2_E_INVALID_CALL;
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

    ChunkReader reader(file);
    bool sawRiff = false;
    UINT64 offset = 0;  // wider than the file's 32-bit sizes, so that a walk over huge claims cannot wrap
    for (;;) {
        DWORD chunkId = 0;
        DWORD chunkSize = 0;
        DWORD got = 0;
        HRESULT hr = S_OK;
        if (!reader.readWord(chunkId, got, hr)) return hr;
        if (got < 4) return S_FALSE;
        if (!reader.readWord(chunkSize, got, hr)) return hr;
        if (got < 4) return S_FALSE;

        UINT64 dataSize = chunkSize;
        if (chunkId == kRiff) {
            sawRiff = true;
            DWORD form = 0;
            if (!reader.readWord(form, got, hr)) return hr;
            dataSize = 4;  // the walk goes on with the first chunk inside the RIFF chunk
        } else {
            dataSize += chunkSize & 1;  // odd-sized chunks are followed by a pad byte
            if (!reader.skip(dataSize, hr)) return hr;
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
