// The WAV loader against well-formed, odd and broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "audio/WavLoader.h"
#include "tests/audio/WavFixture.h"

using namespace wavtest;

namespace {

// Runs loadWav, and in one test findChunk by itself, on files built in memory and written to a
// scratch folder. Tests of file contents go through load(), which hands back the result code
// together with the clip so that both can be checked. S_OK means loaded, S_FALSE means that a
// needed chunk or the RIFF WAVE form was not found, and a wrapped Win32 error means that opening
// or reading failed. Expected samples are compared as raw bytes, made by the same helpers that
// made the file.
struct LoadResult {
    HRESULT hr;
    SoundClip clip;
};

// The scratch folder is deleted on return, so the checks see what the clip itself holds. write()
// has closed its stream by the time loadWav opens the path, so the bytes are on disk.
LoadResult load(const Bytes& bytes)
{
    ScratchFolder folder;
    LoadResult result{};
    result.hr = loadWav(folder.write("clip.wav", bytes), result.clip);
    return result;
}

// Twelve bytes once stored, with both ends of the 16-bit range; -1000 becomes 18 FC.
const std::vector<std::int16_t> kSamples = {0, 1000, -1000, 32767, -32768, 5};

TEST(WavLoader, PlainPcmFileFillsFormatAndBuffer)
{
    // 44100 differs from the fixture's default rate of 48000, so the value must come from the
    // file.
    const LoadResult r = load(simpleWav(kSamples, 44100));
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_TRUE(r.clip.loaded);
    EXPECT_EQ(r.clip.format.Format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(r.clip.format.Format.nChannels, 1);
    EXPECT_EQ(r.clip.format.Format.nSamplesPerSec, 44100u);
    EXPECT_EQ(r.clip.format.Format.nBlockAlign, 2);
    EXPECT_EQ(r.clip.format.Format.wBitsPerSample, 16);
    EXPECT_EQ(r.clip.format.Format.cbSize, 0);  // a 16-byte chunk leaves the extension size zero
    EXPECT_EQ(r.clip.format.dwChannelMask, 0u);

    // The flag tells XAudio2 that no further buffer follows. The zero play and loop fields below
    // mean the whole buffer, played once.
    EXPECT_EQ(r.clip.buffer.Flags, XAUDIO2_END_OF_STREAM);
    EXPECT_EQ(r.clip.buffer.AudioBytes, kSamples.size() * 2);
    // The clip has already left load() here, so the pointer must still match the storage of the
    // clip that was handed back.
    const BYTE* audio = r.clip.buffer.pAudioData;
    EXPECT_EQ(audio, r.clip.data.data());
    EXPECT_EQ(r.clip.buffer.PlayBegin, 0u);
    EXPECT_EQ(r.clip.buffer.PlayLength, 0u);
    EXPECT_EQ(r.clip.buffer.LoopBegin, 0u);
    EXPECT_EQ(r.clip.buffer.LoopLength, 0u);
    EXPECT_EQ(r.clip.buffer.LoopCount, 0u);
    const void* context = r.clip.buffer.pContext;  // the record is byte-packed: copy before comparing
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(r.clip.data, samples16(kSamples));
}

// Files that load, and files that do not, with what the load returns.
struct Case {
    const char* name;
    Bytes bytes;
    HRESULT expected;
};

// S_FALSE passes SUCCEEDED(), so the tests compare exact codes instead of asking for success or
// failure.
constexpr HRESULT kEndOfFile = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

std::vector<Case> cases()
{
    const Bytes fmt = chunk("fmt ", pcmFormat(1, 48000, 16));
    const Bytes data = chunk("data", samples16(kSamples));
    // The body is 4 + 4 + 4 + 3 + 1 = 16 bytes and holds a padded chunk of its own; the walk has
    // to step over all of it to reach what follows.
    const Bytes list = chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    const Bytes odd = chunk("junk", Bytes{1, 2, 3});  // 3 bytes and a pad byte
    // The true size is 4 + 24 + 20 = 48: the form type, the fmt chunk and the data chunk. Bytes 4
    // to 7 hold it, lowest byte first.
    Bytes riffOfFour = riff({fmt, data});
    riffOfFour[4] = 4;  // the RIFF chunk claims only its form type: the walk goes on regardless
    riffOfFour[5] = riffOfFour[6] = riffOfFour[7] = 0;
    // A chunk that is never found gives S_FALSE, while one that is found but cut short gives the
    // end-of-file error. That is why 4 GiB claimed by "data" is an error, but the same claim on a
    // skipped "junk" chunk merely ends the search. Likewise six bytes are no header at all,
    // whereas eight bytes are a RIFF header whose form type cannot be read.
    return {
        {"list between fmt and data", riff({fmt, list, data}), S_OK},
        {"fmt after an odd-sized chunk", riff({odd, fmt, data}), S_OK},
        {"data before fmt", riff({data, fmt}), S_OK},
        {"riff size does not bound the walk", riffOfFour, S_OK},
        {"first chunk is not RIFF", chunk("LIST", riff({fmt, data})), S_FALSE},
        {"RIFX is not RIFF", [&] { Bytes b = riff({fmt, data}); b[3] = 'X'; return b; }(), S_FALSE},
        {"form is not WAVE", riff({fmt, data}, "AVI "), S_FALSE},
        {"no fmt chunk", riff({data}), S_FALSE},
        {"no data chunk", riff({fmt}), S_FALSE},
        {"chunk ids are case-exact", riff({chunk("FMT ", pcmFormat(1, 48000, 16)), data}), S_FALSE},
        {"empty file", Bytes{}, S_FALSE},
        {"half a header", Bytes{'R', 'I', 'F', 'F', 0, 0}, S_FALSE},
        {"RIFF header without form", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, kEndOfFile},
        {"data runs past the end", riff({fmt, chunkClaiming("data", 1000, samples16(kSamples))}), kEndOfFile},
        {"data claims 4 GiB", riff({fmt, chunkClaiming("data", 0xFFFFFFFFu, samples16(kSamples))}), kEndOfFile},
        {"fmt runs past the end", riff({chunkClaiming("fmt ", 16, Bytes{1, 0, 1})}), kEndOfFile},
        {"skipped chunk claims 4 GiB", riff({fmt, chunkClaiming("junk", 0xFFFFFFFFu, Bytes{1, 2})}), S_FALSE},
    };
}

TEST(WavLoader, LoadsOrFailsAsTheFileDeserves)
{
    // Each row expected to load must use kSamples at 48 kHz, because the success branch checks for
    // exactly those.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const LoadResult r = load(c.bytes);
        EXPECT_EQ(r.hr, c.expected);
        EXPECT_EQ(r.clip.loaded, c.expected == S_OK);
        if (c.expected == S_OK) {
            EXPECT_EQ(r.clip.data, samples16(kSamples));
            EXPECT_EQ(r.clip.format.Format.nSamplesPerSec, 48000u);
        } else {
            EXPECT_TRUE(r.clip.data.empty());  // a failed load keeps nothing
            const BYTE* audio = r.clip.buffer.pAudioData;
            EXPECT_EQ(audio, nullptr);
        }
    }
}

// The walk reads the file a block at a time: chunk headers that straddle the end of a block, skips
// that end inside the next block or far past it, and odd sizes with their pad byte all land where
// the chunks are.
TEST(WavLoader, ChunksLandWhereTheyAreAcrossTheWalksReadBlocks)
{
    const Bytes fmt = chunk("fmt ", pcmFormat(1, 48000, 16));
    const Bytes data = chunk("data", samples16(kSamples));
    std::vector<std::size_t> sizes;
    for (const std::size_t block : {std::size_t{16 * 1024}, std::size_t{64 * 1024}})
        for (std::size_t size = block - 48; size < block + 8; ++size) sizes.push_back(size);
    sizes.push_back(1'000'001);
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const LoadResult r = load(riff({chunk("junk", Bytes(size, 0xEE)), fmt, chunk("pad ", Bytes(size % 7)), data}));
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(r.clip.data, samples16(kSamples));
        EXPECT_EQ(r.clip.format.Format.nSamplesPerSec, 48000u);
    }
}

// A data chunk larger than a voice takes is refused as XAudio2 refuses such a buffer, before
// anything is allocated or read for it. The file really holds the bytes it claims (a sparse file),
// so that the limit is all that stops the load.
TEST(WavLoader, DataLargerThanAVoiceTakesIsRefusedUnread)
{
    for (const std::uint32_t claimed : {XAUDIO2_MAX_BUFFER_BYTES + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(claimed);
        const ScratchFolder folder;
        const Bytes head = riff({chunk("fmt ", pcmFormat(1, 48000, 16)), chunkClaiming("data", claimed, {})});
        const std::string path = folder.write("huge.wav", head);
        std::filesystem::resize_file(path, head.size() + claimed);
        SoundClip clip{};
        EXPECT_EQ(loadWav(path, clip), XAUDIO2_E_INVALID_CALL);
        EXPECT_FALSE(clip.loaded);
        EXPECT_EQ(clip.data.capacity(), 0u);
    }
}

TEST(WavLoader, OversizedFormatChunkFillsTheRecordAndNoMore)
{
    Bytes body = pcmFormat(2, 22050, 16, WAVE_FORMAT_EXTENSIBLE);
    putHalf(body, 22);  // cbSize
    // Fills the 18 bytes so far up to 64 with rising values from 0xA0 to 0xCD, so a shifted copy
    // would show. The record takes the first 40; the other 24 must be skipped for the data chunk
    // to be found.
    for (std::uint8_t i = 0; body.size() < 64; ++i)
        body.push_back(static_cast<std::uint8_t>(0xA0 + i));
    const LoadResult r = load(riff({chunk("fmt ", body), chunk("data", samples16(kSamples))}));
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(std::memcmp(&r.clip.format, body.data(), sizeof(WAVEFORMATEXTENSIBLE)), 0);
    EXPECT_EQ(r.clip.data, samples16(kSamples));
}

// Samples as the bit patterns of 32-bit floats, and back.
Bytes floatBits(const std::vector<std::uint32_t>& patterns)
{
    // Bit patterns are used instead of floats because passing a signalling NaN through a float can
    // change its bits.
    Bytes out;
    for (const std::uint32_t p : patterns) putWord(out, p);
    return out;
}

// The "fmt " body of 32-bit float samples: plain, or extensible with the float sub-format.
Bytes floatFormat(bool extensible)
{
    // The block size comes out as 1 * 32 / 8 = 4 bytes.
    Bytes body = pcmFormat(1, 48000, 32, extensible ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_IEEE_FLOAT);
    if (!extensible) return body;
    putHalf(body, 22);  // cbSize
    putHalf(body, 32);  // valid bits
    putWord(body, 4);   // front centre
    // These 16 bytes complete the extensible record: 16 + 2 + 2 + 4 + 16 = 40.
    const Bytes floatSubFormat = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    body.insert(body.end(), floatSubFormat.begin(), floatSubFormat.end());
    return body;
}

// Float samples that are not numbers, or infinite, would reach the device as they are: the load
// makes them silent, and keeps every finite sample's bits (negative zero and subnormals too).
TEST(WavLoader, NonFiniteFloatSamplesAreMadeSilent)
{
    const std::vector<std::uint32_t> in = {
        0x3F000000u,  // 0.5
        0x7FC00000u,  // quiet NaN
        0x7F800000u,  // +infinity
        0xFF800000u,  // -infinity
        0x7F800001u,  // signalling NaN
        0xFFC12345u,  // negative NaN with a payload
        0x80000000u,  // -0
        0x00000001u,  // the smallest subnormal
        0x7F7FFFFFu,  // the largest finite
        0xBE800000u,  // -0.25
    };
    // A float is NaN or infinite when all its exponent bits are set, that is when p & 0x7F800000
    // equals 0x7F800000. 0x7F7FFFFF gives 0x7F000000 and so is kept; the five entries after 0.5
    // match and become zero.
    const std::vector<std::uint32_t> out = {0x3F000000u, 0, 0, 0, 0, 0, 0x80000000u, 0x00000001u, 0x7F7FFFFFu,
                                            0xBE800000u};
    // The plain form names float in its tag, the extensible one in its sub-format, and both must
    // lead to the same cleaning.
    for (const bool extensible : {false, true}) {
        SCOPED_TRACE(extensible ? "extensible" : "plain");
        const LoadResult r = load(riff({chunk("fmt ", floatFormat(extensible)), chunk("data", floatBits(in))}));
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(r.clip.data, floatBits(out));
        // Silenced samples keep their place: ten samples stay 40 bytes.
        EXPECT_EQ(r.clip.buffer.AudioBytes, in.size() * 4);
    }
    // Integer samples whose bytes happen to spell a float NaN are left alone.
    const Bytes nanBytes = floatBits({0x7FC00000u, 0xFF800000u});
    // As 16-bit samples these eight bytes read 0, 0x7FC0, 0, 0xFF80, which are ordinary values.
    const LoadResult pcm = load(riff({chunk("fmt ", pcmFormat(1, 48000, 16)), chunk("data", nanBytes)}));
    ASSERT_EQ(pcm.hr, S_OK);
    EXPECT_EQ(pcm.clip.data, nanBytes);
}

TEST(WavLoader, ShortFormatChunkLeavesTheRestZero)
{
    // Six bytes end in the middle of the rate field; its upper half stays zero, which gives
    // 0xAC44, or 44100. Such a short chunk still counts as loaded.
    const Bytes body = {1, 0, 1, 0, 0x44, 0xAC};  // tag, channels, half a rate
    const LoadResult r = load(riff({chunk("fmt ", body), chunk("data", samples16(kSamples))}));
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.clip.format.Format.nSamplesPerSec, 0xAC44u);
    EXPECT_EQ(r.clip.format.Format.nBlockAlign, 0);
    EXPECT_EQ(r.clip.format.Format.wBitsPerSample, 0);
}

TEST(WavLoader, MissingFileOrFolderFailsWithTheWin32Error)
{
    ScratchFolder folder;
    SoundClip clip{};
    EXPECT_EQ(loadWav(folder.path.string() + "/none.wav", clip), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(clip.loaded);
    // The folder exists but cannot be opened as a file, so the error differs from that of a
    // missing name.
    EXPECT_EQ(loadWav(folder.path.string(), clip), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(clip.loaded);
}

TEST(WavLoader, FindChunkReportsSizeAndDataPosition)
{
    ScratchFolder folder;
    const Bytes odd = chunk("junk", Bytes{1, 2, 3});
    // Parentheses make ten bytes of value 7; braces would make the two bytes 10 and 7.
    const std::string path =
        folder.write("c.wav", riff({odd, chunk("fmt ", pcmFormat(1, 48000, 16)), chunk("data", Bytes(10, 7))}));
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Positions are those of the chunk's body, past its 8-byte header: junk is at 12 + 8 = 20, fmt
    // at 20 + 3 + 1 + 8 = 32, data at 32 + 16 + 8 = 56. For RIFF the expected size is 4, the form
    // type alone, although its header says 58.
    struct Expect {
        DWORD id;
        DWORD size;
        DWORD position;
    };
    // RIFF header 12, junk 8 + 3 + pad, fmt 8 + 16, data 8 + 10.
    for (const Expect& e : {Expect{fourCC("RIFF"), 4, 8}, Expect{fourCC("junk"), 3, 20}, Expect{fourCC("fmt "), 16, 32},
                            Expect{fourCC("data"), 10, 56}}) {
        DWORD size = 0;
        DWORD position = 0;
        EXPECT_EQ(findChunk(file, e.id, size, position), S_OK);
        EXPECT_EQ(size, e.size);
        EXPECT_EQ(position, e.position);
    }
    DWORD size = 0;
    DWORD position = 0;
    EXPECT_EQ(findChunk(file, fourCC("LIST"), size, position), S_FALSE);
    // The checks above do not return early, so the handle is closed before the folder is removed.
    EXPECT_TRUE(CloseHandle(file));
}

}  // namespace
