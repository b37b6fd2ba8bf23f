// The XAudio2 2.9 operations the game plays its sounds with, under their Windows names.
// On Windows this is the real SDK; elsewhere the layer declares the same records and interfaces and
// implements them on FAudio (platform/faudio) or, without a device, in memory (platform/headless).
#pragma once

#include "platform/win32.h"

#ifdef _WIN32
#include <mmreg.h>
#include <xaudio2.h>
#else

// The wave-format records are byte-packed, as in the Windows headers: WAVEFORMATEXTENSIBLE is 40 bytes.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
};

struct XAUDIO2_BUFFER {
    UINT32 Flags;
    UINT32 AudioBytes;
    const BYTE* pAudioData;
    UINT32 PlayBegin;
    UINT32 PlayLength;
    UINT32 LoopBegin;
    UINT32 LoopLength;
    UINT32 LoopCount;
    void* pContext;
};

struct XAUDIO2_BUFFER_WMA {
    const UINT32* pDecodedPacketCumulativeBytes;
    UINT32 PacketCount;
};

struct XAUDIO2_VOICE_STATE {
    void* pCurrentBufferContext;
    UINT32 BuffersQueued;
    UINT64 SamplesPlayed;
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

constexpr UINT32 XAUDIO2_END_OF_STREAM = 0x0040;
constexpr UINT32 XAUDIO2_LOOP_INFINITE = 255;
constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
constexpr UINT32 XAUDIO2_VOICE_NOSAMPLESPLAYED = 0x0100;
constexpr UINT32 XAUDIO2_DEFAULT_CHANNELS = 0;
constexpr UINT32 XAUDIO2_DEFAULT_SAMPLERATE = 0;
constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
constexpr float XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
// The most bytes one buffer may hold; a voice refuses a larger one.
constexpr UINT32 XAUDIO2_MAX_BUFFER_BYTES = 0x80000000u;

using XAUDIO2_PROCESSOR = UINT32;
constexpr XAUDIO2_PROCESSOR XAUDIO2_DEFAULT_PROCESSOR = 0x00000001;

enum AUDIO_STREAM_CATEGORY { AudioCategory_Other = 0, AudioCategory_GameEffects = 6 };

constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
constexpr HRESULT XAUDIO2_E_XMA_DECODER_ERROR = static_cast<HRESULT>(0x88960002u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);
constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88890004u);
// A wave format the mixer cannot play: what creating a source voice for it reports.
constexpr HRESULT AUDCLNT_E_UNSUPPORTED_FORMAT = static_cast<HRESULT>(0x88890008u);
// No audio endpoint: what creating a mastering voice reports on a machine without an output device.
constexpr HRESULT E_NOTFOUND = static_cast<HRESULT>(0x80070490u);

struct XAUDIO2_VOICE_SENDS;
struct XAUDIO2_EFFECT_CHAIN;
struct IXAudio2VoiceCallback;

// Voices are not reference-counted: they end with DestroyVoice.
struct IXAudio2Voice {
    virtual void DestroyVoice() = 0;

protected:
    ~IXAudio2Voice() = default;
};

struct IXAudio2SourceVoice : IXAudio2Voice {
    virtual HRESULT Start(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT Stop(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWma) = 0;
    virtual void GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) = 0;
};

struct IXAudio2MasteringVoice : IXAudio2Voice {};

struct IXAudio2 : IUnknown {
    virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat,
                                      UINT32 flags, float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                      const XAUDIO2_VOICE_SENDS* sendList,
                                      const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32 inputChannels,
                                         UINT32 inputSampleRate, UINT32 flags, LPCWSTR deviceId,
                                         const XAUDIO2_EFFECT_CHAIN* effectChain,
                                         AUDIO_STREAM_CATEGORY streamCategory) = 0;
};

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

#endif  // _WIN32
