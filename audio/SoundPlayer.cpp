// The sound engine: one XAudio2 engine and mastering voice, five clips, a fresh voice for every play.
#include "audio/SoundPlayer.h"

#include <algorithm>

#include "audio/WavLoader.h"

namespace {

constexpr int kSoundCount = 5;

// The files, by SoundId, relative to the executable's folder.
constexpr const char* kSoundFiles[kSoundCount] = {
    "sounds\\bonus.wav", "sounds\\explosion.wav", "sounds\\fire.wav", "sounds\\warning.wav", "sounds\\count.wav",
};

constexpr const char* kSoundNames[kSoundCount] = {
    "SoundBonus", "SoundExplosion", "SoundFire", "SoundWarning", "SoundCount",
};

constexpr DWORD kPathBufferSize = 260;  // MAX_PATH
constexpr auto kFirstProcessor = static_cast<XAUDIO2_PROCESSOR>(0x00000001);  // mix on the first processor
constexpr std::uint32_t kLastSoundId = 4;

}  // namespace

const char* soundName(std::int32_t id)
{
    if (id < 0 || id >= kSoundCount) return nullptr;
    return kSoundNames[id];
}

SoundPlayer::~SoundPlayer()
{
    releaseEngine();
    directory.clear();
}

void SoundPlayer::releaseEngine()
{
    // The voices end before the engine that mixes them.
    for (IXAudio2SourceVoice* voice : voices)
        voice->DestroyVoice();
    voices.clear();
    if (engine) {
        engine->Release();
        engine = nullptr;
    }
}

HRESULT SoundPlayer::initialize()
{
    // The game starts its sound once; a second start begins afresh rather than leak the first engine.
    releaseEngine();
    directory.clear();
    for (SoundClip& clip : clips)
        clip = SoundClip{};

    HRESULT hr = XAudio2Create(&engine, 0, kFirstProcessor);
    if (FAILED(hr)) return hr;

    // Kept by the engine and never destroyed; every source voice sends to it.
    IXAudio2MasteringVoice* masteringVoice = nullptr;
    hr = engine->CreateMasteringVoice(&masteringVoice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0,
                                      nullptr, nullptr, AudioCategory_GameEffects);
    if (FAILED(hr)) return hr;

    char path[kPathBufferSize]{};
    const DWORD length = GetModuleFileNameA(nullptr, path, kPathBufferSize);
    // A path cut short to fit the buffer is not the executable's path either: no sound is loaded.
    if (length == 0 || length >= kPathBufferSize) return hr;
    const std::string modulePath(path, length);
    const std::size_t lastBackslash = modulePath.rfind('\\');
    if (lastBackslash == std::string::npos) return hr;
    directory = modulePath.substr(0, lastBackslash + 1);

    for (int id = 0; id < kSoundCount; ++id)
        loadWav(directory + kSoundFiles[id], clips[id]);  // a clip that fails to load stays silent
    return hr;
}

HRESULT SoundPlayer::play(SoundId id)
{
    if (static_cast<std::uint32_t>(id) > kLastSoundId) return S_OK;  // -1 and 5 alike
    const SoundClip& clip = clips[id];
    if (!clip.loaded || !engine) return S_OK;

    reclaimFinishedVoices();

    IXAudio2SourceVoice* voice = nullptr;
    HRESULT hr = engine->CreateSourceVoice(&voice, &clip.format.Format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr,
                                           nullptr, nullptr);
    if (FAILED(hr)) return hr;
    hr = voice->SubmitSourceBuffer(&clip.buffer, nullptr);
    if (SUCCEEDED(hr)) hr = voice->Start(0, XAUDIO2_COMMIT_NOW);
    if (FAILED(hr)) {
        // A voice that did not start never plays its buffer out, so it would never count as
        // finished: it goes now.
        voice->DestroyVoice();
        return hr;
    }
    voices.push_back(voice);  // reclaimed once its clip has played
    return hr;
}

void SoundPlayer::reclaimFinishedVoices()
{
    // A voice with no buffer left has played its clip (or never got one) and nothing needs it again.
    std::erase_if(voices, [](IXAudio2SourceVoice* voice) {
        XAUDIO2_VOICE_STATE state{};
        voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
        if (state.BuffersQueued > 0) return false;
        voice->DestroyVoice();
        return true;
    });
}
