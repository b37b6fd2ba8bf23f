// The five sounds the build synthesises beside the executables: they load and sound as the game needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "audio/SoundPlayer.h"
#include "platform/headless/audio_control.h"

namespace {

struct Expected {
    SoundId id;
    double minSeconds;
    double maxSeconds;
};

// Fire ~0.3 s, explosion about a second, warning under 0.2 s (it repeats every quarter second), count
// under 0.08 s (it repeats every tenth of a second), bonus ~0.6 s.
constexpr Expected kSounds[] = {
    {SoundFire, 0.2, 0.4}, {SoundExplosion, 0.8, 1.3}, {SoundWarning, 0.05, 0.199},
    {SoundCount, 0.02, 0.079}, {SoundBonus, 0.5, 0.7},
};

TEST(GameSounds, AllFiveLoadAsQuietEndedMono16BitPcm)
{
    platform::headless::setAudioDevicePresent(true);
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(soundName(e.id));
        const SoundClip& clip = player.clips[e.id];
        ASSERT_TRUE(clip.loaded) << "built into sounds/ beside the test executable";
        EXPECT_EQ(clip.format.Format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(clip.format.Format.wBitsPerSample, 16);
        EXPECT_EQ(clip.format.Format.nChannels, 1);
        const double seconds = static_cast<double>(clip.data.size() / 2) / clip.format.Format.nSamplesPerSec;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        std::vector<int> samples;
        for (std::size_t i = 0; i + 1 < clip.data.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(clip.data[i] | clip.data[i + 1] << 8));
        int peak = 0;
        for (int v : samples)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 32767 * 7 / 10);  // headroom for overlapping voices
        EXPECT_GT(peak, 32767 / 5);       // and still clearly heard
        // Faded in and out: no click where the sound starts or stops.
        EXPECT_EQ(samples.front(), 0);
        EXPECT_LT(std::abs(samples.back()), 64);
        EXPECT_LT(std::abs(samples[1]), 1000);
    }
}

TEST(GameSounds, EachPlayStartsTheWholeClipOnAVoiceOfItsOwn)
{
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    platform::headless::takeStartedSounds();
    for (const Expected& e : kSounds)
        EXPECT_EQ(player.play(e.id), S_OK);
    const std::vector<const BYTE*> started = platform::headless::takeStartedSounds();
    ASSERT_EQ(started.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(started[i], player.clips[kSounds[i].id].buffer.pAudioData);
    EXPECT_EQ(platform::headless::liveVoiceCount(), 5u);
}

}  // namespace
