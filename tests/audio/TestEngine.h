// An XAudio2 engine made for one test, shared by the tests of the headless and the FAudio engines.
#pragma once

#include "platform/xaudio2.h"

namespace audiotest {

// The engine, and its mastering voice once master() made it; released at the end of the test.
struct TestEngine {
    TestEngine() { created = XAudio2Create(&engine, 0, 1); }
    ~TestEngine()
    {
        if (engine) engine->Release();
    }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    HRESULT master()
    {
        IXAudio2MasteringVoice* voice = nullptr;
        const HRESULT hr = engine->CreateMasteringVoice(&voice, 0, 0, 0, nullptr, nullptr, AudioCategory_GameEffects);
        if (SUCCEEDED(hr)) mastering = voice;
        return hr;
    }

    // A source voice of this format, or nullptr when the engine refuses it.
    IXAudio2SourceVoice* voice(const WAVEFORMATEX& format)
    {
        IXAudio2SourceVoice* v = nullptr;
        return SUCCEEDED(engine->CreateSourceVoice(&v, &format, 0, 2.0f, nullptr, nullptr, nullptr)) ? v : nullptr;
    }

    IXAudio2* engine = nullptr;
    HRESULT created = E_FAIL;
    IXAudio2MasteringVoice* mastering = nullptr;
};

}  // namespace audiotest
