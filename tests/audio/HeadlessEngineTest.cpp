// The headless sound engine on its own: mastering voice rules, timing at other rates, stop and start.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/audio_control.h"
#include "platform/xaudio2.h"
#include "tests/audio/TestEngine.h"

namespace headless = platform::headless;

namespace {

using Engine = audiotest::TestEngine;

// Drives the headless engine through the XAudio2 interfaces and compares the exact samples it
// mixes. A test makes the mastering voice first, then a source voice, submits a buffer and starts
// it; time passes only as renderAudio is asked for frames, which come back as interleaved stereo.
// Queue length and samples played are read from the voice's state between renders, and the log of
// started sounds is shared, so a test that counts starts empties it first.
struct Played {
    UINT32 queued;
    UINT64 samples;
};

Played stateOf(IXAudio2SourceVoice* voice)
{
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state, 0);
    // EXPECT_EQ takes its arguments by reference, which a field of a packed record may be too
    // badly aligned for.
    return {state.BuffersQueued, state.SamplesPlayed};  // copied out of the byte-packed record
}

// The buffer only points at the vector's samples, so the vector must outlive the playing.
// AudioBytes is two bytes per sample, counting both channels.
XAUDIO2_BUFFER bufferOf(const std::vector<std::int16_t>& samples, UINT32 flags = XAUDIO2_END_OF_STREAM)
{
    XAUDIO2_BUFFER buffer{};
    buffer.Flags = flags;
    buffer.AudioBytes = static_cast<UINT32>(samples.size() * 2);
    buffer.pAudioData = reinterpret_cast<const BYTE*>(samples.data());
    return buffer;
}

TEST(HeadlessEngine, NoSourceVoiceWithoutAMasteringVoice)
{
    Engine e;
    const WAVEFORMATEX mono = {WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};
    EXPECT_EQ(e.voice(mono), nullptr);
    ASSERT_EQ(e.master(), S_OK);
    EXPECT_EQ(e.master(), XAUDIO2_E_INVALID_CALL);
    IXAudio2SourceVoice* v = e.voice(mono);
    ASSERT_NE(v, nullptr);
    e.mastering->DestroyVoice();  // ignored while a source voice sends to it
    EXPECT_NE(e.voice(mono), nullptr);
    // The refused first request left nothing behind, and the mastering voice isn't counted: the
    // two are the source voices made after master().
    EXPECT_EQ(headless::liveVoiceCount(), 2u);
}

TEST(HeadlessEngine, AVoiceAtHalfTheMixRateLastsTwiceAsManyMixFrames)
{
    Engine e;
    ASSERT_EQ(e.master(), S_OK);
    const WAVEFORMATEX slow = {WAVE_FORMAT_PCM, 1, 24000, 48000, 2, 16, 0};
    IXAudio2SourceVoice* v = e.voice(slow);
    ASSERT_NE(v, nullptr);
    const std::vector<std::int16_t> samples = {100, 200, 300, 400};
    const XAUDIO2_BUFFER buffer = bufferOf(samples, 0);
    ASSERT_EQ(v->SubmitSourceBuffer(&buffer, nullptr), S_OK);
    ASSERT_EQ(v->Start(0, 0), S_OK);
    // Ten stereo frames are 20 values. Each mono sample goes to both channels and, at 24000 Hz
    // against 48000, lasts two frames, so it appears four times: 16 values of sound, then 4 of
    // silence. SamplesPlayed counts the source's 4 samples, not the 8 mix frames.
    const std::vector<std::int16_t> mix = headless::renderAudio(10);
    const std::vector<std::int16_t> expected = {100, 100, 100, 100, 200, 200, 200, 200, 300, 300,
                                                300, 300, 400, 400, 400, 400, 0, 0, 0, 0};
    EXPECT_EQ(mix, expected);
    const Played p = stateOf(v);
    EXPECT_EQ(p.queued, 0u);
    EXPECT_EQ(p.samples, 4u);  // not the end of a stream: the count goes on
}

TEST(HeadlessEngine, StoppedVoicesHoldTheirPlace)
{
    Engine e;
    ASSERT_EQ(e.master(), S_OK);
    headless::takeStartedSounds();
    const WAVEFORMATEX stereo = {WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    IXAudio2SourceVoice* v = e.voice(stereo);
    ASSERT_NE(v, nullptr);
    const std::vector<std::int16_t> samples = {1, -1, 2, -2, 3, -3};
    const XAUDIO2_BUFFER buffer = bufferOf(samples);
    ASSERT_EQ(v->SubmitSourceBuffer(&buffer, nullptr), S_OK);
    ASSERT_EQ(v->Start(0, 0), S_OK);
    EXPECT_EQ(headless::renderAudio(1), (std::vector<std::int16_t>{1, -1}));
    ASSERT_EQ(v->Stop(0, 0), S_OK);
    // A stopped voice adds silence and doesn't advance, so the next Start goes on with the second
    // pair, 2 and -2, and not with the first.
    EXPECT_EQ(headless::renderAudio(1), (std::vector<std::int16_t>{0, 0}));
    ASSERT_EQ(v->Start(0, 0), S_OK);
    EXPECT_EQ(headless::renderAudio(3), (std::vector<std::int16_t>{2, -2, 3, -3, 0, 0}));
    EXPECT_EQ(headless::takeStartedSounds().size(), 2u);  // each Start of a stopped voice is a start
    EXPECT_EQ(stateOf(v).queued, 0u);
}

// XAudio2 refuses a buffer larger than XAUDIO2_MAX_BUFFER_BYTES; so do the layer's engines, before
// they look at the samples.
TEST(HeadlessEngine, ABufferLargerThanAVoiceTakesIsRefused)
{
    Engine e;
    ASSERT_EQ(e.master(), S_OK);
    IXAudio2SourceVoice* v = e.voice({WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0});
    ASSERT_NE(v, nullptr);
    const std::vector<std::int16_t> samples = {1, 2};
    XAUDIO2_BUFFER buffer = bufferOf(samples);
    // The extra 2 keeps the size a whole number of 16-bit samples, so only the limit can be the
    // ground for refusal.
    buffer.AudioBytes = XAUDIO2_MAX_BUFFER_BYTES + 2;
    EXPECT_EQ(v->SubmitSourceBuffer(&buffer, nullptr), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(stateOf(v).queued, 0u);
}

}  // namespace
