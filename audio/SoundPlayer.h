// The game's five sound effects: loaded once from the sounds folder, each play on a voice of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/xaudio2.h"

enum SoundId : std::int32_t {
    SoundBonus = 0,
    SoundExplosion = 1,
    SoundFire = 2,
    SoundWarning = 3,
    SoundCount = 4,
};

// The name of a sound as logs and replays show it ("SoundFire", …); nullptr for other values.
const char* soundName(std::int32_t id);

struct SoundClip {
    WAVEFORMATEXTENSIBLE format;  // zeroed, then overwritten from the start with the "fmt " chunk
    XAUDIO2_BUFFER buffer;        // the whole "data" chunk, played once
    bool loaded;                  // the whole file was read and closed without a failure
    std::vector<BYTE> data;       // the clip's own copy of the "data" chunk; buffer points into it
};

class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Engine and mastering voice (a failure is returned), then the five WAV files (failures ignored).
    HRESULT initialize();
    // Starts the whole clip on a fresh voice; ids outside 0..4 and clips not loaded do nothing.
    HRESULT play(SoundId id);
    // Destroys every voice, then releases the engine.
    void releaseEngine();

    std::string directory;  // the executable's folder, ending in '\'
    IXAudio2* engine = nullptr;
    SoundClip clips[5]{};

private:
    // Destroys the voices whose buffer has played out.
    void reclaimFinishedVoices();
    std::vector<IXAudio2SourceVoice*> voices;  // voices started and not yet reclaimed
};
