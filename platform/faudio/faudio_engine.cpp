// XAudio2 on FAudio: the engine, its one mastering voice and the source voices, mixed on SDL's audio device.
#include <FAudio.h>
#include <SDL_log.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/audio/device_release.h"
#include "platform/audio/voice_rules.h"
#include "platform/core/ComObject.h"
#include "platform/core/StartReport.h"
#include "platform/faudio/mix_probe.h"
#include "platform/xaudio2.h"

// The layer hands the game's records to FAudio as they are: both sides lay them out alike.
static_assert(sizeof(FAudioWaveFormatExtensible) == sizeof(WAVEFORMATEXTENSIBLE));
static_assert(sizeof(FAudioBuffer) == sizeof(XAUDIO2_BUFFER));
static_assert(sizeof(FAudioVoiceState) == sizeof(XAUDIO2_VOICE_STATE));

namespace {

HRESULT fromFAudio(std::uint32_t result) { return static_cast<HRESULT>(result); }

// FAudio writes notes of its own to SDL's log (stderr) when SDL has no audio driver or cannot open
// the device. The player is told once, by the line of this layer, so they are held back meanwhile.
class FAudioNotesHeldBack {
public:
    FAudioNotesHeldBack() : saved(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION))
    {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    }
    ~FAudioNotesHeldBack() { SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, saved); }
    FAudioNotesHeldBack(const FAudioNotesHeldBack&) = delete;
    FAudioNotesHeldBack& operator=(const FAudioNotesHeldBack&) = delete;

private:
    SDL_LogPriority saved;
};

class FAudioEngine;

class FAudioSource final : public IXAudio2SourceVoice {
public:
    FAudioSource(FAudioEngine& owner, FAudioSourceVoice* voice, WORD blockAlign)
        : engine(owner), voice(voice), blockAlign(blockAlign)
    {
    }

    void DestroyVoice() override;

    HRESULT Start(UINT32 flags, UINT32 operationSet) override
    {
        return fromFAudio(FAudioSourceVoice_Start(voice, flags, operationSet));
    }

    HRESULT Stop(UINT32 flags, UINT32 operationSet) override
    {
        return fromFAudio(FAudioSourceVoice_Stop(voice, flags, operationSet));
    }

    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma) override
    {
        if (const HRESULT hr = platform::audio::checkBuffer(buffer, bufferWma, blockAlign); FAILED(hr)) return hr;
        FAudioBuffer submitted{};
        submitted.Flags = buffer->Flags;
        // Whole frames only: a data chunk that ends inside a frame loses that partial frame.
        submitted.AudioBytes = buffer->AudioBytes - buffer->AudioBytes % blockAlign;
        submitted.pAudioData = buffer->pAudioData;
        submitted.PlayBegin = buffer->PlayBegin;
        submitted.PlayLength = buffer->PlayLength;
        submitted.LoopBegin = buffer->LoopBegin;
        submitted.LoopLength = buffer->LoopLength;
        submitted.LoopCount = buffer->LoopCount;
        submitted.pContext = buffer->pContext;
        return fromFAudio(FAudioSourceVoice_SubmitSourceBuffer(voice, &submitted, nullptr));
    }

    void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) override
    {
        if (!state) return;
        FAudioVoiceState current{};
        FAudioSourceVoice_GetState(voice, &current, flags);
        state->pCurrentBufferContext = current.pCurrentBufferContext;
        state->BuffersQueued = current.BuffersQueued;
        state->SamplesPlayed = current.SamplesPlayed;
    }

    FAudioSourceVoice* handle() const { return voice; }

private:
    FAudioEngine& engine;
    FAudioSourceVoice* voice;
    WORD blockAlign;
};

class FAudioMaster final : public IXAudio2MasteringVoice {
public:
    explicit FAudioMaster(FAudioEngine& owner) : engine(owner) {}
    void DestroyVoice() override;

private:
    FAudioEngine& engine;
};

// How long the engine's end waits for FAudio to let go of the output device, which waits for SDL's
// audio thread, which waits for the sound server: a closing device takes a few milliseconds, and a
// sound server that stops answering must not keep the game from ending.
constexpr auto kDeviceReleaseWait = std::chrono::milliseconds(1000);

// Mixing passes that a benchmark asked to be run and timed on the mixing thread.
struct MixRequest {
    std::mutex lock;
    std::condition_variable finished;
    int passes = 0;  // still to run; 0: mix as usual
    double seconds = 0;
    bool done = false;
};

class FAudioEngine final : public platform::ComObject<IXAudio2> {
public:
    explicit FAudioEngine(FAudio* audio) : audio(audio), master(*this), request(std::make_shared<MixRequest>())
    {
        FAudio_SetEngineProcedureEXT(audio, &FAudioEngine::engineProcedure, request.get());
    }

    ~FAudioEngine() override
    {
        // FAudio is let go on a thread of its own, which keeps what the mixing thread reads (the
        // mix request) for as long as it takes; the engine waits for it a bounded while only.
        std::vector<FAudioSourceVoice*> voices;
        for (const auto& source : sources)
            voices.push_back(source->handle());
        sources.clear();
        auto released = std::make_shared<ReleaseDone>();
        std::thread releasing([audio = audio, masterVoice = masterVoice, voices = std::move(voices), keep = request,
                               released] {
            // Source voices first: the mastering voice cannot go while anything sends to it.
            for (FAudioSourceVoice* voice : voices)
                FAudioVoice_DestroyVoice(voice);
            if (masterVoice) FAudioVoice_DestroyVoice(masterVoice);
            FAudio_Release(audio);
            const std::lock_guard guard(released->lock);
            released->done = true;
            released->finished.notify_all();
        });
        std::unique_lock guard(released->lock);
        if (released->finished.wait_for(guard, kDeviceReleaseWait, [&] { return released->done; })) {
            guard.unlock();
            releasing.join();  // and with it what the libraries keep for that thread
            return;
        }
        platform::audio::soundDeviceLeftRunning = true;
        releasing.detach();  // blocked until the process ends
    }

    HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32 flags,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain) override
    {
        // FAudio is never asked for a voice with nowhere to go, nor for one it could not play.
        HRESULT hr = platform::audio::checkSourceVoice(sourceVoice, sourceFormat, masterVoice != nullptr,
                                                       maxFrequencyRatio, callback, sendList, effectChain);
        if (FAILED(hr)) return hr;

        FAudioSourceVoice* voice = nullptr;
        hr = fromFAudio(FAudio_CreateSourceVoice(audio, &voice,
                                                               reinterpret_cast<const FAudioWaveFormatEx*>(sourceFormat),
                                                               flags, maxFrequencyRatio, nullptr, nullptr, nullptr));
        if (FAILED(hr)) return hr;
        sources.push_back(std::make_unique<FAudioSource>(*this, voice, sourceFormat->nBlockAlign));
        *sourceVoice = sources.back().get();
        return S_OK;
    }

    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32 inputChannels, UINT32 inputSampleRate,
                                 UINT32 flags, LPCWSTR deviceId, const XAUDIO2_EFFECT_CHAIN* effectChain,
                                 AUDIO_STREAM_CATEGORY) override
    {
        if (const HRESULT hr = platform::audio::checkMasteringVoice(masteringVoice, masterVoice != nullptr, effectChain);
            FAILED(hr))
            return hr;
        std::uint32_t devices = 0;
        // Only the default device is known here.
        if (deviceId || FAudio_GetDeviceCount(audio, &devices) != 0 || devices == 0)
            return platform::audio::noOutputDevice();
        const FAudioNotesHeldBack quiet;
        const HRESULT hr = fromFAudio(
            FAudio_CreateMasteringVoice(audio, &masterVoice, inputChannels, inputSampleRate, flags, 0, nullptr));
        if (FAILED(hr)) {
            masterVoice = nullptr;
            platform::audio::noOutputDevice();
            return hr;
        }
        *masteringVoice = &master;
        return S_OK;
    }

    void destroySource(FAudioSource* source)
    {
        const auto found =
            std::find_if(sources.begin(), sources.end(), [source](const auto& s) { return s.get() == source; });
        if (found == sources.end()) return;
        FAudioVoice_DestroyVoice(source->handle());
        sources.erase(found);  // deletes the wrapper
    }

    void destroyMaster()
    {
        if (!masterVoice || !sources.empty()) return;  // still sent to: it stays, as XAudio2's would
        FAudioVoice_DestroyVoice(masterVoice);
        masterVoice = nullptr;
    }

    double timePasses(int passes)
    {
        if (!masterVoice || passes <= 0) return -1;
        MixRequest& asked = *request;
        std::unique_lock guard(asked.lock);
        asked.passes = passes;
        asked.seconds = 0;
        asked.done = false;
        if (!asked.finished.wait_for(guard, std::chrono::seconds(10), [&] { return asked.done; })) {
            asked.passes = 0;
            return -1;
        }
        return asked.seconds;
    }

private:
    // The end of FAudio's release, told to the engine that waits for it.
    struct ReleaseDone {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
    };

    // Runs on FAudio's mixing thread once per pass of the device.
    static void FAUDIOCALL engineProcedure(FAudioEngineCallEXT mix, FAudio* audio, float* output, void* user)
    {
        auto& asked = *static_cast<MixRequest*>(user);
        int passes = 0;
        {
            const std::lock_guard guard(asked.lock);
            passes = asked.passes;
        }
        if (passes == 0) {
            mix(audio, output);
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < passes; ++i)
            mix(audio, output);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        {
            const std::lock_guard guard(asked.lock);
            asked.passes = 0;
            asked.seconds = spent.count();
            asked.done = true;
        }
        asked.finished.notify_all();
    }

    FAudio* audio;
    FAudioMasteringVoice* masterVoice = nullptr;
    FAudioMaster master;
    std::vector<std::unique_ptr<FAudioSource>> sources;
    std::shared_ptr<MixRequest> request;  // read by the mixing thread, which may outlive the engine
};

void FAudioSource::DestroyVoice() { engine.destroySource(this); }  // deletes this

void FAudioMaster::DestroyVoice() { engine.destroyMaster(); }

}  // namespace

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR)
{
    if (!engine) return E_POINTER;
    *engine = nullptr;
    FAudio* audio = nullptr;
    HRESULT hr = [&] {
        const FAudioNotesHeldBack quiet;
        // Mixed in passes of 1024 frames (21.3 ms at 48 kHz) rather than 10 ms ones: the mixing
        // thread wakes half as often, which is most of what sound costs while the game is quiet,
        // and a sound still starts within a frame and a half of the call.
        return fromFAudio(FAudioCreate(&audio, flags | FAUDIO_1024_QUANTUM, FAUDIO_DEFAULT_PROCESSOR));
    }();
    if (SUCCEEDED(hr)) {
        *engine = new (std::nothrow) FAudioEngine(audio);  // owned by its reference count, released with Release
        if (!*engine) {
            FAudio_Release(audio);
            hr = E_OUTOFMEMORY;
        }
    }
    if (FAILED(hr))
        platform::reportStartFailure(hr == E_OUTOFMEMORY ? "vantorel: the sound engine could not be started: out of memory"
                                                         : "vantorel: the sound engine could not be started");
    return hr;
}

namespace platform::faudio {

double timeMixingPasses(IXAudio2* engine, int passes)
{
    auto* faudioEngine = dynamic_cast<FAudioEngine*>(engine);
    return faudioEngine ? faudioEngine->timePasses(passes) : -1;
}

}  // namespace platform::faudio
