// XAudio2 on the page's Web Audio: the engine, its one mastering voice (the page's audio context)
// and source voices whose buffers the page plays. The browser lets a page sound only after the
// player's first key: until then the game runs silent, and what it starts is not held back.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio/voice_rules.h"
#include "platform/core/ComObject.h"
#include "platform/web/PageImports.h"
#include "platform/xaudio2.h"

namespace {

constexpr std::size_t kMaxQueuedBuffers = 64;  // as many as XAudio2 lets a voice hold

class PageEngine;

class PageSourceVoice final : public IXAudio2SourceVoice {
public:
    PageSourceVoice(PageEngine& owner, int id, const WAVEFORMATEX& format) : engine(owner), id(id)
    {
        const std::size_t bytes =
            format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
        std::copy_n(reinterpret_cast<const BYTE*>(&format), bytes, reinterpret_cast<BYTE*>(&this->format));
    }
    ~PageSourceVoice() { vantorel_audio_stop(id); }
    PageSourceVoice(const PageSourceVoice&) = delete;
    PageSourceVoice& operator=(const PageSourceVoice&) = delete;

    void DestroyVoice() override;

    HRESULT Start(UINT32, UINT32) override
    {
        running = true;
        while (!waiting.empty()) {
            play(waiting.front());
            waiting.erase(waiting.begin());
        }
        return S_OK;
    }

    // The sounds a voice plays are short: stopping one silences it and drops what it had queued.
    HRESULT Stop(UINT32, UINT32) override
    {
        running = false;
        vantorel_audio_stop(id);
        waiting.clear();
        playing.clear();
        return S_OK;
    }

    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma) override
    {
        const WORD blockAlign = format.Format.nBlockAlign;
        if (const HRESULT hr = platform::audio::checkBuffer(buffer, bufferWma, blockAlign); FAILED(hr)) return hr;
        if (waiting.size() + unfinished() >= kMaxQueuedBuffers) return XAUDIO2_E_INVALID_CALL;
        const UINT32 frames = buffer->AudioBytes / blockAlign;
        if (buffer->PlayBegin >= frames) return XAUDIO2_E_INVALID_CALL;
        const UINT32 available = frames - buffer->PlayBegin;
        if (buffer->PlayLength > available) return XAUDIO2_E_INVALID_CALL;
        const Queued queued{*buffer, buffer->PlayLength ? buffer->PlayLength : available};
        if (running)
            play(queued);
        else
            waiting.push_back(queued);
        return S_OK;
    }

    void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) override
    {
        if (!state) return;
        const double played = vantorel_audio_frames_played(id, static_cast<int>(format.Format.nSamplesPerSec));
        double ends = 0;
        const Queued* current = nullptr;
        UINT32 queued = static_cast<UINT32>(waiting.size());
        for (const Queued& q : playing) {
            ends += q.length;
            if (ends > played) {
                if (!current) current = &q;
                ++queued;
            }
        }
        if (!current && !waiting.empty()) current = &waiting.front();
        state->pCurrentBufferContext = current ? current->buffer.pContext : nullptr;
        state->BuffersQueued = queued;
        state->SamplesPlayed =
            (flags & XAUDIO2_VOICE_NOSAMPLESPLAYED) ? 0 : static_cast<UINT64>(std::min(played, ends));
    }

private:
    struct Queued {
        XAUDIO2_BUFFER buffer;
        UINT32 length;  // frames it plays, from PlayBegin
    };

    std::size_t unfinished() const
    {
        const double played = vantorel_audio_frames_played(id, static_cast<int>(format.Format.nSamplesPerSec));
        double ends = 0;
        std::size_t count = 0;
        for (const Queued& q : playing)
            if ((ends += q.length) > played) ++count;
        return count;
    }

    void play(const Queued& queued)
    {
        const WAVEFORMATEX& f = format.Format;
        const bool isFloat = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ||
                             (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
                              format.SubFormat == platform::audio::kSubFormatFloat);
        const BYTE* from = queued.buffer.pAudioData + static_cast<std::size_t>(queued.buffer.PlayBegin) * f.nBlockAlign;
        // A sound the page could not play (before the first key) is not heard at all, and the voice
        // counts it as played through.
        vantorel_audio_play(id, from, static_cast<int>(queued.length), f.nChannels, static_cast<int>(f.nSamplesPerSec),
                            f.wBitsPerSample, isFloat ? 1 : 0);
        playing.push_back(queued);
    }

    PageEngine& engine;
    int id;
    WAVEFORMATEXTENSIBLE format{};
    bool running = false;
    std::vector<Queued> waiting;  // submitted before Start
    std::vector<Queued> playing;  // handed to the page, in order
};

class PageMasteringVoice final : public IXAudio2MasteringVoice {
public:
    explicit PageMasteringVoice(PageEngine& owner) : engine(owner) {}
    void DestroyVoice() override;

private:
    PageEngine& engine;
};

class PageEngine final : public platform::ComObject<IXAudio2> {
public:
    PageEngine() : master(*this) {}

    HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain) override
    {
        const HRESULT hr = platform::audio::checkSourceVoice(sourceVoice, sourceFormat, hasMaster, maxFrequencyRatio,
                                                             callback, sendList, effectChain);
        if (FAILED(hr)) return hr;
        voices.push_back(std::make_unique<PageSourceVoice>(*this, nextId++, *sourceFormat));
        *sourceVoice = voices.back().get();
        return S_OK;
    }

    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32, UINT32, UINT32, LPCWSTR deviceId,
                                 const XAUDIO2_EFFECT_CHAIN* effectChain, AUDIO_STREAM_CATEGORY) override
    {
        if (const HRESULT hr = platform::audio::checkMasteringVoice(masteringVoice, hasMaster, effectChain); FAILED(hr))
            return hr;
        if (deviceId || !vantorel_audio_open()) return platform::audio::noOutputDevice();
        hasMaster = true;
        *masteringVoice = &master;
        return S_OK;
    }

    void destroySource(PageSourceVoice* voice)
    {
        std::erase_if(voices, [voice](const auto& v) { return v.get() == voice; });
    }

    // The mastering voice goes only when no source voice is left to send to it.
    void destroyMaster()
    {
        if (voices.empty()) hasMaster = false;
    }

private:
    PageMasteringVoice master;
    bool hasMaster = false;
    int nextId = 1;
    std::vector<std::unique_ptr<PageSourceVoice>> voices;
};

void PageSourceVoice::DestroyVoice() { engine.destroySource(this); }  // deletes this

void PageMasteringVoice::DestroyVoice() { engine.destroyMaster(); }

}  // namespace

HRESULT XAudio2Create(IXAudio2** engine, UINT32, XAUDIO2_PROCESSOR)
{
    if (!engine) return E_POINTER;
    *engine = new PageEngine();  // owned by its reference count, released with Release
    return S_OK;
}
