// XAudio2 without a sound card: voices are recorded and timed, and 16-bit voices can be mixed into memory.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/ComObject.h"
#include "platform/audio/voice_rules.h"
#include "platform/headless/audio_control.h"
#include "platform/xaudio2.h"

namespace {

constexpr std::size_t kMaxQueuedBuffers = 64;  // as many as XAudio2 lets a voice hold

class HeadlessEngine;

// Everything the controls can reach: the device switch, the log of started sounds, the engines.
struct AudioWorld {
    bool devicePresent = true;
    std::vector<const BYTE*> started;
    std::size_t liveVoices = 0;
    std::vector<HeadlessEngine*> engines;  // oldest first
};

AudioWorld& world()
{
    static AudioWorld state;
    return state;
}

// Frames of the mix that the virtual clock has reached.
std::int64_t clockFrames()
{
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceCounter(&counter) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 0;
    const std::int64_t f = frequency.QuadPart;
    const std::int64_t c = counter.QuadPart;
    constexpr std::int64_t rate = platform::headless::kMixSampleRate;
    return (c / f) * rate + ((c % f) * rate) / f;
}

class HeadlessSourceVoice final : public IXAudio2SourceVoice {
public:
    HeadlessSourceVoice(HeadlessEngine& owner, const WAVEFORMATEX& format) : engine(owner)
    {
        const std::size_t bytes =
            format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
        std::copy_n(reinterpret_cast<const BYTE*>(&format), bytes, reinterpret_cast<BYTE*>(&this->format));
    }

    void DestroyVoice() override;

    HRESULT Start(UINT32, UINT32) override;

    HRESULT Stop(UINT32, UINT32) override
    {
        running = false;
        return S_OK;
    }

    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma) override
    {
        if (const HRESULT hr = platform::audio::checkBuffer(buffer, bufferWma, format.Format.nBlockAlign); FAILED(hr))
            return hr;
        if (queue.size() >= kMaxQueuedBuffers) return XAUDIO2_E_INVALID_CALL;
        const UINT32 frames = buffer->AudioBytes / format.Format.nBlockAlign;
        if (buffer->PlayBegin >= frames) return XAUDIO2_E_INVALID_CALL;
        const UINT32 available = frames - buffer->PlayBegin;
        if (buffer->PlayLength > available) return XAUDIO2_E_INVALID_CALL;
        queue.push_back(Queued{*buffer, buffer->PlayLength ? buffer->PlayLength : available});
        return S_OK;
    }

    void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) override;

    // Moves the voice on by frames of the mix, adding what it sounds like into mix (stereo) if given.
    // Loops are not played: every buffer sounds once.
    void advance(std::size_t frames, std::int32_t* mix)
    {
        const UINT32 rate = format.Format.nSamplesPerSec;
        const bool audible = platform::audio::isPcm16(format.Format);
        std::size_t done = 0;
        while (running && done < frames && !queue.empty()) {
            const Queued& current = queue.front();
            // Sample-and-hold resampling: output frame k of the buffer hears source frame k * rate / 48000.
            const auto sourceFrame = [&](std::uint64_t k) {
                return k * rate / platform::headless::kMixSampleRate;
            };
            while (done < frames && sourceFrame(outFrames) < current.length) {
                if (mix && audible) addFrame(current, static_cast<UINT32>(sourceFrame(outFrames)), mix + 2 * done);
                ++outFrames;
                ++done;
            }
            if (sourceFrame(outFrames) >= current.length) {
                // As in XAudio2, the count starts again once a stream has ended.
                samplesPlayed = (current.buffer.Flags & XAUDIO2_END_OF_STREAM) ? 0 : samplesPlayed + current.length;
                queue.pop_front();
                outFrames = 0;
            }
        }
    }

private:
    struct Queued {
        XAUDIO2_BUFFER buffer;
        UINT32 length;  // frames it plays, from PlayBegin
    };

    void addFrame(const Queued& current, UINT32 frame, std::int32_t* out) const
    {
        const WORD channels = format.Format.nChannels;
        const BYTE* at = current.buffer.pAudioData +
                         static_cast<std::size_t>(current.buffer.PlayBegin + frame) * format.Format.nBlockAlign;
        const auto sample = [at](WORD channel) {
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[2 * channel]) |
                                             static_cast<std::uint16_t>(at[2 * channel + 1]) << 8);
        };
        const std::int16_t left = sample(0);
        const std::int16_t right = channels > 1 ? sample(1) : left;  // mono sounds in both ears
        out[0] += left;
        out[1] += right;
    }

    HeadlessEngine& engine;
    WAVEFORMATEXTENSIBLE format{};
    std::deque<Queued> queue;
    bool running = false;
    std::uint64_t outFrames = 0;      // mix frames into the current buffer
    std::uint64_t samplesPlayed = 0;  // source frames of the finished buffers of this stream
};

class HeadlessMasteringVoice final : public IXAudio2MasteringVoice {
public:
    explicit HeadlessMasteringVoice(HeadlessEngine& owner) : engine(owner) {}
    void DestroyVoice() override;

private:
    HeadlessEngine& engine;
};

class HeadlessEngine final : public platform::ComObject<IXAudio2> {
public:
    HeadlessEngine() : master(*this), clockConsumed(clockFrames()) { world().engines.push_back(this); }

    ~HeadlessEngine() override
    {
        world().liveVoices -= voices.size();
        auto& engines = world().engines;
        engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
    }

    HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain) override
    {
        const HRESULT hr = platform::audio::checkSourceVoice(sourceVoice, sourceFormat, hasMaster, maxFrequencyRatio,
                                                             callback, sendList, effectChain);
        if (FAILED(hr)) return hr;
        followClock();
        voices.push_back(std::make_unique<HeadlessSourceVoice>(*this, *sourceFormat));
        ++world().liveVoices;
        *sourceVoice = voices.back().get();
        return S_OK;
    }

    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32, UINT32, UINT32, LPCWSTR deviceId,
                                 const XAUDIO2_EFFECT_CHAIN* effectChain, AUDIO_STREAM_CATEGORY) override
    {
        if (const HRESULT hr = platform::audio::checkMasteringVoice(masteringVoice, hasMaster, effectChain); FAILED(hr))
            return hr;
        if (!world().devicePresent || deviceId) return platform::audio::noOutputDevice();
        hasMaster = true;
        *masteringVoice = &master;
        return S_OK;
    }

    void destroySource(HeadlessSourceVoice* voice)
    {
        const auto found = std::find_if(voices.begin(), voices.end(), [voice](const auto& v) { return v.get() == voice; });
        if (found == voices.end()) return;
        voices.erase(found);
        --world().liveVoices;
    }

    // The mastering voice goes only when no source voice is left to send to it.
    void destroyMaster()
    {
        if (voices.empty()) hasMaster = false;
    }

    // Moves every voice on to where the virtual clock is now.
    void followClock()
    {
        const std::int64_t now = clockFrames();
        if (now > clockConsumed) advance(static_cast<std::size_t>(now - clockConsumed), nullptr);
        clockConsumed = std::max(clockConsumed, now);
    }

    void advance(std::size_t frames, std::int32_t* mix)
    {
        for (const auto& voice : voices)
            voice->advance(frames, mix);
    }

private:
    HeadlessMasteringVoice master;
    bool hasMaster = false;
    std::vector<std::unique_ptr<HeadlessSourceVoice>> voices;  // in the order they were created
    std::int64_t clockConsumed;                                // mix frames the clock has moved voices by
};

void HeadlessSourceVoice::DestroyVoice() { engine.destroySource(this); }  // deletes this

HRESULT HeadlessSourceVoice::Start(UINT32, UINT32)
{
    engine.followClock();
    if (!running && !queue.empty()) world().started.push_back(queue.front().buffer.pAudioData);
    running = true;
    return S_OK;
}

void HeadlessSourceVoice::GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags)
{
    if (!state) return;
    engine.followClock();
    state->pCurrentBufferContext = queue.empty() ? nullptr : queue.front().buffer.pContext;
    state->BuffersQueued = static_cast<UINT32>(queue.size());
    const UINT32 rate = format.Format.nSamplesPerSec;
    state->SamplesPlayed = (flags & XAUDIO2_VOICE_NOSAMPLESPLAYED)
                               ? 0
                               : samplesPlayed + outFrames * rate / platform::headless::kMixSampleRate;
}

void HeadlessMasteringVoice::DestroyVoice() { engine.destroyMaster(); }

}  // namespace

HRESULT XAudio2Create(IXAudio2** engine, UINT32, XAUDIO2_PROCESSOR)
{
    if (!engine) return E_POINTER;
    *engine = new HeadlessEngine();  // owned by its reference count, released with Release
    return S_OK;
}

namespace platform::headless {

void setAudioDevicePresent(bool present) { world().devicePresent = present; }

bool audioDevicePresent() { return world().devicePresent; }

std::vector<const BYTE*> takeStartedSounds()
{
    std::vector<const BYTE*> started;
    started.swap(world().started);
    return started;
}

std::size_t liveVoiceCount() { return world().liveVoices; }

std::vector<std::int16_t> renderAudio(std::size_t frameCount)
{
    std::vector<std::int32_t> mix(frameCount * kMixChannels, 0);
    if (!world().engines.empty()) {
        HeadlessEngine& engine = *world().engines.back();
        engine.followClock();  // what the clock already played comes first
        engine.advance(frameCount, mix.data());
    }
    std::vector<std::int16_t> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(), [](std::int32_t v) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
    });
    return out;
}

}  // namespace platform::headless
