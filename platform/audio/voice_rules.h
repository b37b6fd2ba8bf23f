// The argument checks that XAudio2 makes before it creates a voice or queues a buffer, and the one
// line a player sees when there is no audio output device: shared by the FAudio engine and the
// headless one, so that both refuse alike.
#pragma once

#include "platform/audio/format_rules.h"
#include "platform/core/StartReport.h"
#include "platform/xaudio2.h"

namespace platform::audio {

// CreateSourceVoice before anything is made: S_OK when the voice may be created. The out pointer
// is cleared first; a voice needs the mastering voice to send to; callbacks, send lists and effect
// chains are not supported here; the frequency ratio lies within XAudio2's range; the format is
// one a source voice plays.
inline HRESULT checkSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* format, bool hasMaster,
                                float maxFrequencyRatio, const IXAudio2VoiceCallback* callback,
                                const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain)
{
    if (!sourceVoice || !format) return E_POINTER;
    *sourceVoice = nullptr;
    if (!hasMaster) return XAUDIO2_E_INVALID_CALL;
    if (callback || sendList || effectChain) return E_NOTIMPL;
    if (!(maxFrequencyRatio >= 1.0f / XAUDIO2_MAX_FREQ_RATIO && maxFrequencyRatio <= XAUDIO2_MAX_FREQ_RATIO))
        return E_INVALIDARG;
    if (!playableFormat(*format)) return AUDCLNT_E_UNSUPPORTED_FORMAT;
    return S_OK;
}

// CreateMasteringVoice before the device is looked for: one mastering voice per engine, and no
// effect chain.
inline HRESULT checkMasteringVoice(IXAudio2MasteringVoice** masteringVoice, bool hasMaster,
                                   const XAUDIO2_EFFECT_CHAIN* effectChain)
{
    if (!masteringVoice) return E_POINTER;
    *masteringVoice = nullptr;
    if (hasMaster) return XAUDIO2_E_INVALID_CALL;
    if (effectChain) return E_NOTIMPL;
    return S_OK;
}

// The mastering voice finds no output device (none at all, or not the one named): the player
// learns why the game did not open, and the engine reports E_NOTFOUND, as XAudio2 does on a
// machine without an audio endpoint. The game itself shows and logs nothing.
inline HRESULT noOutputDevice()
{
    platform::reportStartFailure("no audio output device");
    return E_NOTFOUND;
}

// SubmitSourceBuffer's first checks: a buffer, no WMA part, and at least one whole frame of data,
// no more than XAUDIO2_MAX_BUFFER_BYTES of it.
inline HRESULT checkBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma, WORD blockAlign)
{
    if (!buffer) return E_POINTER;
    if (bufferWma || !buffer->pAudioData || buffer->AudioBytes < blockAlign ||
        buffer->AudioBytes > XAUDIO2_MAX_BUFFER_BYTES)
        return XAUDIO2_E_INVALID_CALL;
    return S_OK;
}

}  // namespace platform::audio
