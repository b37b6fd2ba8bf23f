// An XAudio2 engine whose voices cannot start: a real engine (headless or FAudio) with every call
// passed on, except that a source voice's Start fails as when the device has gone away. Shared by
// the tests of both engines; counts the voices still alive.
#pragma once

#include "platform/xaudio2.h"

namespace audiotest {

// Puts itself between a caller and a real engine so that the path after a failed Start can be
// tested. CreateSourceVoice wraps each real voice in a Voice, which forwards its calls except
// Start, and the two share the live count: making a Voice raises it, DestroyVoice lowers it. Each
// Voice refers back to its engine, so the voices must be destroyed before the last Release, which
// releases the real engine and deletes this one.
class StartFailingEngine final : public IXAudio2 {
public:
    // Takes over the caller's reference to the real engine.
    explicit StartFailingEngine(IXAudio2* real) : real_(real) {}

    int liveVoices() const { return liveVoices_; }

    HRESULT QueryInterface(REFIID riid, void** object) override { return real_->QueryInterface(riid, object); }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // Kept in a local because the members are gone after delete this.
        const ULONG left = --references_;
        if (left == 0) {
            real_->Release();
            delete this;
        }
        return left;
    }

    HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32 flags,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain) override
    {
        IXAudio2SourceVoice* voice = nullptr;
        const HRESULT hr = real_->CreateSourceVoice(&voice, sourceFormat, flags, maxFrequencyRatio, callback,
                                                    sendList, effectChain);
        // Only a voice that was really made is wrapped and counted; on failure the caller gets a
        // null pointer and the real engine's error.
        if (sourceVoice != nullptr) *sourceVoice = SUCCEEDED(hr) ? new Voice(*this, voice) : nullptr;
        return hr;
    }

    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32 inputChannels, UINT32 inputSampleRate,
                                 UINT32 flags, LPCWSTR deviceId, const XAUDIO2_EFFECT_CHAIN* effectChain,
                                 AUDIO_STREAM_CATEGORY category) override
    {
        // The mastering voice is handed over unwrapped, so it isn't part of the count.
        return real_->CreateMasteringVoice(masteringVoice, inputChannels, inputSampleRate, flags, deviceId,
                                           effectChain, category);
    }

private:
    class Voice final : public IXAudio2SourceVoice {
    public:
        Voice(StartFailingEngine& engine, IXAudio2SourceVoice* real) : engine_(engine), real_(real)
        {
            ++engine_.liveVoices_;
        }
        void DestroyVoice() override
        {
            real_->DestroyVoice();
            // The count belongs to the engine but is reached through this object's reference, so
            // it must be lowered before the delete.
            --engine_.liveVoices_;
            delete this;
        }
        // The real voice is never told to start, so it stays stopped and a buffer submitted to it
        // stays queued, as GetState then reports.
        HRESULT Start(UINT32, UINT32) override { return XAUDIO2_E_DEVICE_INVALIDATED; }
        HRESULT Stop(UINT32 flags, UINT32 operationSet) override { return real_->Stop(flags, operationSet); }
        HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma) override
        {
            return real_->SubmitSourceBuffer(buffer, bufferWma);
        }
        void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) override { real_->GetState(state, flags); }

    private:
        // Private, so that a voice can't be deleted directly or placed on the stack; DestroyVoice
        // is the one way to end it.
        ~Voice() = default;
        StartFailingEngine& engine_;
        IXAudio2SourceVoice* real_;
    };

    ~StartFailingEngine() = default;

    IXAudio2* real_;
    // Starts at one for whoever creates the engine, who therefore owes one Release without having
    // called AddRef.
    ULONG references_ = 1;
    int liveVoices_ = 0;
};

}  // namespace audiotest
