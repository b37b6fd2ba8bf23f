// How long loading a WAV file takes: a sound as the game ships them, and a file of two million
// empty chunks before its format and samples (16 MB), which every chunk search walks in full.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/WavLoader.h"
#include "tests/audio/WavFixture.h"

namespace {

using namespace wavtest;

constexpr int kEmptyChunks = 2'000'000;

// One second of mono 16-bit sound at 48 kHz, as the game's own sounds are.
Bytes gameSound()
{
    std::vector<std::int16_t> values(48000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    return simpleWav(values);
}

// A WAVE file whose format and samples come after this many empty chunks.
Bytes emptyChunksFirst(int count)
{
    std::vector<Bytes> chunks;
    chunks.reserve(static_cast<std::size_t>(count) + 2);
    for (int i = 0; i < count; ++i) chunks.push_back(chunk("junk", Bytes{}));
    chunks.push_back(chunk("fmt ", pcmFormat(1, 48000, 16)));
    chunks.push_back(chunk("data", samples16({1, 2, 3, 4})));
    return riff(chunks);
}

void loadEachIteration(benchmark::State& state, const Bytes& bytes)
{
    const ScratchFolder folder;
    const std::string path = folder.write("clip.wav", bytes);
    for (auto _ : state) {
        SoundClip clip{};
        if (loadWav(path, clip) != S_OK) {
            state.SkipWithError("the file did not load");
            return;
        }
        benchmark::DoNotOptimize(clip.data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_LoadGameSound(benchmark::State& state) { loadEachIteration(state, gameSound()); }
BENCHMARK(BM_LoadGameSound)->Unit(benchmark::kMicrosecond);

void BM_LoadAfterEmptyChunks(benchmark::State& state) { loadEachIteration(state, emptyChunksFirst(kEmptyChunks)); }
BENCHMARK(BM_LoadAfterEmptyChunks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
