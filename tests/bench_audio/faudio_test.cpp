// The FAudio engine itself: no device, SDL's dummy device, voices that end, formats it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/SoundPlayer.h"
#include "platform/xaudio2.h"
#include "tests/audio/StartFailingEngine.h"
#include "tests/audio/TestEngine.h"
#include "tests/support/FailingAllocation.h"

namespace {

// Checks the engine behind the XAudio2 interface, and SoundPlayer on top of it, on SDL's dummy
// driver or on a driver name that matches no device. The driver travels through the process
// environment and stays set for later tests, so each test chooses its own before it makes an
// engine or player. Engine tests mostly do this through Engine, while the SoundPlayer tests set
// the variable directly. Failures are checked by their result code, by pointers left null and, in
// places, by the exact text on stderr.
void useAudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

// The SDL driver is chosen before the engine is made.
struct DriverChoice {
    explicit DriverChoice(const char* name) { useAudioDriver(name); }
};

// Engine and mastering voice on the named SDL driver; released at the end.
struct Engine : DriverChoice, audiotest::TestEngine {
    // Bases are built in the order the struct lists them, so DriverChoice has to stay ahead of
    // TestEngine for the variable to be set in time.
    explicit Engine(const char* driver) : DriverChoice(driver) {}
};

// The derived fields must agree: 1 channel of 16 bits is 2 bytes a frame, and 48000 frames a
// second make 96000 bytes.
const WAVEFORMATEX kMono16 = {WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};

TEST(FAudioEngine, WithoutAnOutputDeviceTheMasteringVoiceFailsAndSaysSo)
{
    Engine e("vantorel-no-such-driver");
    // Making the engine succeeds even with an unknown driver; the missing device shows only when
    // the mastering voice is asked for.
    ASSERT_EQ(e.created, S_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.master(), E_NOTFOUND);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no audio output device\n");
    EXPECT_EQ(e.mastering, nullptr);
    IXAudio2SourceVoice* voice = nullptr;
    // With no mastering voice to send to, a source voice is refused and the pointer stays null.
    EXPECT_EQ(e.engine->CreateSourceVoice(&voice, &kMono16, 0, 2.0f, nullptr, nullptr, nullptr),
              XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice, nullptr);
}

TEST(FAudioEngine, AnEngineThatCannotBeMadeFailsAndSaysSo)
{
    useAudioDriver("dummy");
    IXAudio2* engine = nullptr;
    testing::internal::CaptureStderr();
    HRESULT created = S_OK;
    {
        // The guard lives only in this block, so the captured string and the checks below can
        // allocate again.
        const testalloc::FailingAllocations failing(testalloc::Failing::Next);
        created = XAudio2Create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantorel: the sound engine could not be started: out of memory\n");
    EXPECT_EQ(created, E_OUTOFMEMORY);
    EXPECT_EQ(engine, nullptr);
}

TEST(FAudioEngine, SoundPlayerWithoutAnOutputDeviceDoesNotStart)
{
    useAudioDriver("vantorel-no-such-driver");
    testing::internal::CaptureStderr();
    SoundPlayer player;
    EXPECT_EQ(player.initialize(), E_NOTFOUND);
    // Ends the capture and drops the text, which this test does not compare.
    testing::internal::GetCapturedStderr();
    // Playing after a failed start still answers S_OK, so a caller can go on without sound.
    EXPECT_EQ(player.play(SoundFire), S_OK);
}

TEST(FAudioEngine, AVoicePlaysItsBufferOnceAndThenHasNoneQueued)
{
    Engine e("dummy");
    ASSERT_EQ(e.master(), S_OK);
    EXPECT_EQ(e.master(), XAUDIO2_E_INVALID_CALL);  // one mastering voice per engine
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(e.engine->CreateSourceVoice(&voice, &kMono16, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
    // 960 frames of 2 bytes, all silence: 960 / 48000 is 20 ms.
    std::vector<BYTE> data(960 * 2, 0);
    XAUDIO2_BUFFER buffer{};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = static_cast<UINT32>(data.size());
    buffer.pAudioData = data.data();
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, nullptr), S_OK);
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state, 0);
    // EXPECT_EQ takes its arguments by reference, which cannot bind to a packed field. The count
    // is read before Start, so playback cannot have changed it yet.
    const UINT32 queuedAtFirst = state.BuffersQueued;
    EXPECT_EQ(queuedAtFirst, 1u);
    ASSERT_EQ(voice->Start(0, 0), S_OK);

    // The dummy device plays in real time; wait (generously) for the 20 ms to pass.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps a stalled device from hanging the test: the loop then ends with the
    // buffer still queued and the check for 0 fails.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        voice->GetState(&state, 0);
    } while (state.BuffersQueued > 0 && std::chrono::steady_clock::now() < giveUp);
    const UINT32 queued = state.BuffersQueued;  // the record is byte-packed: copy before comparing
    const UINT64 played = state.SamplesPlayed;
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(played, 0u);  // as in XAudio2, the count starts again once the stream has ended

    e.mastering->DestroyVoice();  // still sent to: it stays
    voice->DestroyVoice();
    IXAudio2SourceVoice* another = nullptr;
    // A source voice needs a mastering voice, so success here shows that the mastering voice
    // outlived the DestroyVoice call above.
    EXPECT_EQ(e.engine->CreateSourceVoice(&another, &kMono16, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
}

TEST(FAudioEngine, RefusesWhatItCannotPlay)
{
    Engine e("dummy");
    ASSERT_EQ(e.master(), S_OK);
    // In the block size entry, 1 channel of 16 bits needs 2 bytes a frame but 4 are given; the
    // extensible entry gives an extension size of 0 where that format needs 22.
    const WAVEFORMATEX refused[] = {
        {2, 1, 22050, 11025, 256, 4, 0},                // ADPCM
        {WAVE_FORMAT_PCM, 0, 48000, 0, 0, 16, 0},       // no channels
        {WAVE_FORMAT_PCM, 1, 48000, 96000, 4, 16, 0},   // block size does not match
        {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0},           // no rate
        {WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 96000, 2, 16, 0},  // 16-bit float
        {WAVE_FORMAT_EXTENSIBLE, 1, 48000, 96000, 2, 16, 0},  // extensible without its extension
    };
    for (const WAVEFORMATEX& format : refused) {
        IXAudio2SourceVoice* voice = nullptr;
        EXPECT_EQ(e.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr),
                  AUDCLNT_E_UNSUPPORTED_FORMAT)
            << format.wFormatTag;
        EXPECT_EQ(voice, nullptr);
    }
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(e.engine->CreateSourceVoice(&voice, &kMono16, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
    const BYTE one = 0;
    XAUDIO2_BUFFER empty{};
    // The data pointer is valid, so the zero AudioBytes left by the initializer is the only reason
    // for refusal.
    empty.pAudioData = &one;
    EXPECT_EQ(voice->SubmitSourceBuffer(&empty, nullptr), XAUDIO2_E_INVALID_CALL);  // no whole frame
}

TEST(FAudioEngine, SoundPlayerPlaysTheGameSoundsOnTheDummyDevice)
{
    useAudioDriver("dummy");
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    for (SoundId id : {SoundBonus, SoundExplosion, SoundFire, SoundWarning, SoundCount}) {
        EXPECT_TRUE(player.clips[id].loaded) << soundName(id);
        EXPECT_EQ(player.play(id), S_OK);
        // The second play follows without waiting, so a sound must be accepted again while its
        // first playing may still be running.
        EXPECT_EQ(player.play(id), S_OK);
    }
}

TEST(FAudioEngine, AVoiceThatCannotStartIsDestroyedAtOnce)
{
    useAudioDriver("dummy");
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    ASSERT_TRUE(player.clips[SoundFire].loaded);
    // The wrapper is built around the engine that initialize made, so it can only be put in
    // afterwards; from then on the player's calls to its engine go through it.
    auto* failing = new audiotest::StartFailingEngine(player.engine);
    player.engine = failing;
    // Three attempts, so that voices left behind by failed starts would add up in the count below.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.play(SoundFire), XAUDIO2_E_DEVICE_INVALIDATED);
    EXPECT_EQ(failing->liveVoices(), 0) << "a voice that never starts never plays its buffer out";
}

}  // namespace
