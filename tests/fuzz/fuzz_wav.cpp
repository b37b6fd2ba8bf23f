// Feeds arbitrary bytes to the WAV loader as a file on disk: every input must end in a defined outcome.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/WavLoader.h"

namespace {

const std::string& scratchPath()
{
    static const std::string path = "/tmp/vantorel-fuzz-" + std::to_string(getpid()) + ".wav";
    return path;
}

void require(bool condition)
{
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(scratchPath().c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    SoundClip clip{};
    const HRESULT hr = loadWav(scratchPath(), clip);
    if (hr == S_OK) {
        require(clip.loaded);
        require(clip.data.size() == clip.buffer.AudioBytes);
        require(clip.data.size() <= size);  // never more than the file holds
        require(clip.buffer.pAudioData == clip.data.data());
        require(clip.buffer.Flags == XAUDIO2_END_OF_STREAM);
    } else {
        require(!clip.loaded);
        require(clip.data.empty());
    }
    return 0;
}
