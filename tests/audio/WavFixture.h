// Builds WAV files byte by byte for the loader's tests, and scratch folders to put them in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace wavtest {

using Bytes = std::vector<std::uint8_t>;

inline void putWord(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void putHalf(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A chunk: id, the given size (the real one unless stated), the bytes, a pad byte after odd sizes.
inline Bytes chunk(const char* id, const Bytes& body, bool pad = true)
{
    Bytes out;
    putId(out, id);
    putWord(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2) out.push_back(0);
    return out;
}

// A chunk header that claims claimedSize bytes, followed by only the bytes given.
inline Bytes chunkClaiming(const char* id, std::uint32_t claimedSize, const Bytes& body)
{
    Bytes out;
    putId(out, id);
    putWord(out, claimedSize);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The 16-byte "fmt " body of plain integer PCM.
inline Bytes pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1)
{
    Bytes out;
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    putHalf(out, tag);
    putHalf(out, channels);
    putWord(out, rate);
    putWord(out, rate * block);
    putHalf(out, block);
    putHalf(out, bits);
    return out;
}

// 16-bit little-endian samples.
inline Bytes samples16(const std::vector<std::int16_t>& values)
{
    Bytes out;
    for (std::int16_t v : values)
        putHalf(out, static_cast<std::uint16_t>(v));
    return out;
}

// "RIFF", its size (of what follows), the form type, then the chunks as given.
inline Bytes riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes inner;
    putId(inner, form);
    for (const Bytes& c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    Bytes out;
    putId(out, "RIFF");
    putWord(out, static_cast<std::uint32_t>(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// A mono 16-bit 48 kHz WAV file holding these samples.
inline Bytes simpleWav(const std::vector<std::int16_t>& values, std::uint32_t rate = 48000)
{
    return riff({chunk("fmt ", pcmFormat(1, rate, 16)), chunk("data", samples16(values))});
}

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("vantorel-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes the bytes to name (relative, '/' separated) and returns the file's full path.
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

    // The folder as Windows would write it: backslashes, ending in one.
    std::string windowsPath() const
    {
        std::string p = path.string() + "/";
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }

    std::filesystem::path path;
};

}  // namespace wavtest
