// Feeds arbitrary bytes to the WAV loader as a file on disk, then plays what loaded on the headless
// engine: every input must end in a defined outcome, and playing it must stay inside the clip.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/SoundPlayer.h"
#include "audio/WavLoader.h"
#include "platform/headless/audio_control.h"
#include "tests/support/TempDirectory.h"

namespace {

// A fresh folder of this process standing in for the game's, removed when the fuzzer ends:
// <folder>/sounds/fire.wav is the input.
const std::filesystem::path& folder()
{
    static const testdir::TempDirectory made;
    static const std::filesystem::path path = [] {
        const std::filesystem::path p = made.path();
        std::filesystem::create_directories(p / "sounds");
        return p;
    }();
    return path;
}

void require(bool condition)
{
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = (folder() / "sounds" / "fire.wav").string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    SoundClip clip{};
    const HRESULT hr = loadWav(file, clip);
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

    // The game's road: start-up finds the file beside the "executable", fire is pressed twice, and
    // the mix runs on past the end of the clip.
    std::string exe = folder().string() + "/vantorel";
    for (char& c : exe)
        if (c == '/') c = '\\';
    platform::headless::setModuleFileName(exe.c_str());
    {
        SoundPlayer player;
        require(player.initialize() == S_OK);
        require(player.clips[SoundFire].loaded == (hr == S_OK));
        player.play(SoundFire);
        player.play(SoundFire);
        platform::headless::renderAudio(4096);
        player.play(SoundFire);
        platform::headless::renderAudio(512);
    }
    require(platform::headless::liveVoiceCount() == 0);
    platform::headless::takeStartedSounds();
    return 0;
}
