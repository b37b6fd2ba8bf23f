// How long FAudio takes to mix a pass with 0, 5 and 50 voices playing, the game's worst case and more.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/faudio/mix_probe.h"
#include "platform/xaudio2.h"

namespace {

constexpr UINT32 kSourceRate = 44100;  // resampled to the device's rate, as the game's files may be
constexpr int kPassesPerIteration = 100;

// One second of a decaying noise burst, mono 16-bit, deterministic.
std::vector<BYTE> burst()
{
    std::vector<BYTE> bytes;
    std::uint32_t state = 12345;
    for (UINT32 i = 0; i < kSourceRate; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(static_cast<std::int32_t>(state)) / 2147483648.0;
        const auto v = static_cast<std::int16_t>(std::lround(noise * 8000.0 * std::exp(-3.0 * i / kSourceRate)));
        bytes.push_back(static_cast<BYTE>(v & 0xFF));
        bytes.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    }
    return bytes;
}

// An engine on the dummy device, with `voices` looping voices started.
class Mixer {
public:
    explicit Mixer(int voices) : data(burst())
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (FAILED(XAudio2Create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR))) return;
        IXAudio2MasteringVoice* master = nullptr;
        if (FAILED(engine->CreateMasteringVoice(&master, 0, 0, 0, nullptr, nullptr, AudioCategory_GameEffects))) return;
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kSourceRate, kSourceRate * 2, 2, 16, 0};
        XAUDIO2_BUFFER buffer{};
        buffer.AudioBytes = static_cast<UINT32>(data.size());
        buffer.pAudioData = data.data();
        buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
        for (int i = 0; i < voices; ++i) {
            IXAudio2SourceVoice* voice = nullptr;
            if (FAILED(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr))) return;
            sources.push_back(voice);
            // Staggered starts, so that the voices are not all at the same point of the burst.
            buffer.PlayBegin = static_cast<UINT32>(i) * 397u % kSourceRate;
            buffer.PlayLength = 0;
            buffer.LoopBegin = 0;
            buffer.LoopLength = 0;
            if (FAILED(voice->SubmitSourceBuffer(&buffer, nullptr)) || FAILED(voice->Start(0, 0))) return;
        }
        ready = true;
    }
    ~Mixer()
    {
        for (IXAudio2SourceVoice* voice : sources)
            voice->DestroyVoice();
        if (engine) engine->Release();
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::vector<BYTE> data;
    IXAudio2* engine = nullptr;
    std::vector<IXAudio2SourceVoice*> sources;
    bool ready = false;
};

void BM_MixPass(benchmark::State& state)
{
    Mixer mixer(static_cast<int>(state.range(0)));
    if (!mixer.ready) {
        state.SkipWithError("no FAudio engine on the dummy device");
        return;
    }
    double total = 0;
    UINT64 sourceFrames = 0;
    const auto played = [&mixer]() -> UINT64 {
        if (mixer.sources.empty()) return 0;
        XAUDIO2_VOICE_STATE voiceState{};
        mixer.sources.front()->GetState(&voiceState, 0);
        return voiceState.SamplesPlayed;
    };
    for (auto _ : state) {
        const UINT64 before = played();
        const double seconds = platform::faudio::timeMixingPasses(mixer.engine, kPassesPerIteration);
        sourceFrames += played() - before;
        if (seconds < 0) {
            state.SkipWithError("the mixing thread did not come round");
            return;
        }
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["voices"] = static_cast<double>(state.range(0));
    const double passes = static_cast<double>(state.iterations()) * kPassesPerIteration;
    state.counters["us_per_pass"] = total / passes * 1e6;
    // How much sound one pass mixes: source frames per pass, at 44.1 kHz (a few ordinary passes of the
    // device between the timed runs make it read a little high).
    state.counters["frames_per_pass"] = static_cast<double>(sourceFrames) / passes;
    benchmark::DoNotOptimize(total);
}

// An iteration is 100 passes back to back; each must wait for the device's next turn (about 21 ms, a
// pass being 1024 frames).
BENCHMARK(BM_MixPass)->Arg(0)->Arg(5)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
