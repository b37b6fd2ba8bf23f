// SoundPlayer on the headless engine: start-up, playing, overlapping and reclaiming voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "audio/SoundPlayer.h"
#include "platform/headless/audio_control.h"
#include "tests/audio/StartFailingEngine.h"
#include "tests/audio/WavFixture.h"

using namespace wavtest;
namespace headless = platform::headless;

namespace {

// Runs SoundPlayer on the headless engine, with WAV files in a scratch folder that the platform
// reports as the executable's. A test writes its files, calls initialize, which finds the folder
// and loads the clips, and then play; renderAudio moves time forward and so decides when a voice
// has finished. Results are read from the mixed samples, the log of started buffers and the count
// of live voices. The file names stand in the order of the SoundId values, because an id is used
// as their index.
constexpr const char* kFiles[5] = {"bonus.wav", "explosion.wav", "fire.wav", "warning.wav", "count.wav"};
constexpr SoundId kIds[5] = {SoundBonus, SoundExplosion, SoundFire, SoundWarning, SoundCount};

// A folder standing in for the executable's, with its own sounds folder.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::setAudioDevicePresent(true);
        headless::takeStartedSounds();
        // The player takes its folder from the executable's path, so this name must be set before
        // initialize; the part after the last backslash is only a file name and need not exist.
        headless::setModuleFileName((folder.windowsPath() + "vantorel").c_str());
    }
    // The platform holds these settings, not the fixture. A device taken away by one test would
    // otherwise still be missing for tests that don't use this fixture.
    void TearDown() override
    {
        headless::setModuleFileName(nullptr);
        headless::setAudioDevicePresent(true);
    }

    // Each sound gets a file of `length` samples of a level of its own (1000 × (id + 1)).
    void writeAllSounds(std::size_t length)
    {
        // The levels run from 1000 for id 0 to 5000 for id 4, so a mixed sample tells which sounds
        // are in it: 7000 from explosion and count is 2000 + 5000.
        for (int id = 0; id < 5; ++id)
            folder.write(std::string("sounds/") + kFiles[id],
                         simpleWav(std::vector<std::int16_t>(length, static_cast<std::int16_t>(1000 * (id + 1)))));
    }

    ScratchFolder folder;
};

// A missing file is no error: start-up succeeds, the clip stays unloaded, and play returns S_OK
// without making a voice.
TEST_F(SoundPlayerTest, EmptySoundsFolderStartsSilentAndEveryPlaySucceeds)
{
    std::filesystem::create_directories(folder.path / "sounds");
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    EXPECT_EQ(player.directory, folder.windowsPath());
    for (SoundId id : kIds) {
        EXPECT_FALSE(player.clips[id].loaded);
        EXPECT_EQ(player.play(id), S_OK);
    }
    EXPECT_TRUE(headless::takeStartedSounds().empty());
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
}

TEST_F(SoundPlayerTest, LoadsAllFiveFromTheSoundsFolderBesideTheExecutable)
{
    writeAllSounds(100);
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    for (SoundId id : kIds) {
        ASSERT_TRUE(player.clips[id].loaded) << kFiles[id];
        // WAV samples are little-endian, so the first byte is the level's low byte. For 1000 to
        // 5000 these are E8, D0, B8, A0 and 88 in hexadecimal, all different, so a clip loaded
        // from the wrong file would show.
        EXPECT_EQ(player.clips[id].data[0], static_cast<BYTE>((1000 * (id + 1)) & 0xFF));
    }
}

TEST_F(SoundPlayerTest, IdsOutsideTheTableDoNothingAndSucceed)
{
    writeAllSounds(100);
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    // 5 is the first id past the table and -1 the last before it. INT32_MIN would expose a bounds
    // check that negates the id.
    for (std::int32_t id : {5, -1, 100, INT32_MIN}) {
        EXPECT_EQ(player.play(static_cast<SoundId>(id)), S_OK) << id;
    }
    EXPECT_TRUE(headless::takeStartedSounds().empty());
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
}

TEST_F(SoundPlayerTest, PlayBeforeInitializeDoesNothing)
{
    SoundPlayer player;
    EXPECT_EQ(player.play(SoundFire), S_OK);
    EXPECT_TRUE(headless::takeStartedSounds().empty());
}

TEST_F(SoundPlayerTest, FirePressedQuicklyOverlapsItself)
{
    writeAllSounds(4800);  // a tenth of a second
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    ASSERT_EQ(player.play(SoundFire), S_OK);
    // This puts the first voice 100 frames ahead of the other two. Of its 4800 frames 4700 are
    // left, so in the mix below frame 4699 is the last with three voices (9000) and frame 4700 the
    // first with two (6000).
    headless::renderAudio(100);
    ASSERT_EQ(player.play(SoundFire), S_OK);
    ASSERT_EQ(player.play(SoundFire), S_OK);

    const std::vector<const BYTE*> started = headless::takeStartedSounds();
    ASSERT_EQ(started.size(), 3u);
    // The voices play the clip's own samples, not copies, so the clip's data must stay in place
    // while they sound.
    for (const BYTE* data : started)
        EXPECT_EQ(data, player.clips[SoundFire].buffer.pAudioData);
    EXPECT_EQ(headless::liveVoiceCount(), 3u);

    // Three fire voices of level 3000 sound together; the first ends 100 frames before the others.
    const std::vector<std::int16_t> mix = headless::renderAudio(4800);
    EXPECT_EQ(mix[0], 9000);
    EXPECT_EQ(mix[1], 9000);
    EXPECT_EQ(mix[2 * 4699], 9000);
    EXPECT_EQ(mix[2 * 4700], 6000);
    EXPECT_EQ(mix[2 * 4799 + 1], 6000);
}

TEST_F(SoundPlayerTest, DifferentSoundsMixAndLoudSumsClip)
{
    writeAllSounds(480);
    folder.write("sounds/bonus.wav", simpleWav(std::vector<std::int16_t>(480, 30000)));
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    player.play(SoundExplosion);
    player.play(SoundCount);
    EXPECT_EQ(headless::renderAudio(1)[0], 2000 + 5000);
    player.play(SoundBonus);
    player.play(SoundBonus);
    // Explosion and count are still sounding, so the sum is 7000 + 2 x 30000 = 67000, which is
    // held at the 16-bit maximum instead of wrapping round.
    EXPECT_EQ(headless::renderAudio(1)[0], 32767);
}

TEST_F(SoundPlayerTest, FinishedVoicesAreReclaimedOverALongRun)
{
    writeAllSounds(480);  // a hundredth of a second
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    std::size_t most = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(player.play(kIds[i % 5]), S_OK);
        ASSERT_EQ(player.play(SoundFire), S_OK);
        // Counted before the render, while this round's voices are still sounding. A finished
        // voice isn't removed when it ends but by a later play, so without that step the count
        // would climb to 4000.
        most = std::max(most, headless::liveVoiceCount());
        headless::renderAudio(480);  // every sound plays out before the next round
    }
    EXPECT_EQ(most, 2u);  // only this round's two: the last round's were reclaimed
    EXPECT_EQ(headless::takeStartedSounds().size(), 4000u);
}

TEST_F(SoundPlayerTest, DestructionEndsEveryVoiceAndTheEngine)
{
    // One second of sound and no rendering: both voices are still playing when the inner block
    // destroys the player, so ending them can't be left to their playing out.
    writeAllSounds(48000);
    {
        SoundPlayer player;
        ASSERT_EQ(player.initialize(), S_OK);
        player.play(SoundExplosion);
        player.play(SoundExplosion);
        EXPECT_EQ(headless::liveVoiceCount(), 2u);
    }
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
}

// The files are in place, so it is the missing device alone that stops the loading. Start-up
// reports it, yet play still returns S_OK, and a caller may go on without sound.
TEST_F(SoundPlayerTest, NoOutputDeviceFailsStartUpAndLoadsNothing)
{
    writeAllSounds(100);
    headless::setAudioDevicePresent(false);
    SoundPlayer player;
    EXPECT_EQ(player.initialize(), E_NOTFOUND);
    for (SoundId id : kIds) {
        EXPECT_FALSE(player.clips[id].loaded);
        EXPECT_EQ(player.play(id), S_OK);
    }
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
}

// Without a backslash there is no folder to take from the path, so the directory stays empty and
// nothing is loaded, although the files exist. Unlike a missing device, this isn't a start-up
// failure.
TEST_F(SoundPlayerTest, ExecutablePathWithoutBackslashOrUnavailableLoadsNothing)
{
    writeAllSounds(100);
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "path unavailable" : "no backslash");
        if (fails)
            headless::failModuleFileName();
        else
            headless::setModuleFileName("vantorel");
        SoundPlayer player;
        EXPECT_EQ(player.initialize(), S_OK);
        EXPECT_TRUE(player.directory.empty());
        for (SoundId id : kIds)
            EXPECT_FALSE(player.clips[id].loaded);
    }
}

TEST_F(SoundPlayerTest, FormatTheMixerCannotPlayStaysSilent)
{
    writeAllSounds(100);
    // 4-bit ADPCM: the file loads, but no voice can be made for it.
    folder.write("sounds/fire.wav",
                 riff({chunk("fmt ", pcmFormat(1, 22050, 4, 2)), chunk("data", Bytes(100, 0x11))}));
    // An empty data chunk: the voice is made, but there is nothing to play.
    folder.write("sounds/count.wav", riff({chunk("fmt ", pcmFormat(1, 48000, 16)), chunk("data", Bytes{})}));
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    ASSERT_TRUE(player.clips[SoundFire].loaded);
    ASSERT_TRUE(player.clips[SoundCount].loaded);
    // A clip that never loaded plays as S_OK, but for a loaded one the engine's own error comes
    // back. Here making the voice fails; for count below it is submitting the empty buffer.
    EXPECT_EQ(player.play(SoundFire), AUDCLNT_E_UNSUPPORTED_FORMAT);
    EXPECT_EQ(player.play(SoundCount), XAUDIO2_E_INVALID_CALL);
    EXPECT_TRUE(headless::takeStartedSounds().empty());
    // The voice without a buffer is reclaimed at the next play; the game plays on.
    EXPECT_EQ(player.play(SoundBonus), S_OK);
    // Only the bonus voice is left. The count voice, made but never given a buffer, has an empty
    // queue and so is taken for finished.
    EXPECT_EQ(headless::liveVoiceCount(), 1u);
    EXPECT_EQ(headless::takeStartedSounds().size(), 1u);
}

// Anything outside 0 to 4 gives a null pointer, so a caller must check the result before using it
// as text.
TEST(SoundName, NamesTheFiveSoundsAndNothingElse)
{
    EXPECT_STREQ(soundName(SoundBonus), "SoundBonus");
    EXPECT_STREQ(soundName(SoundExplosion), "SoundExplosion");
    EXPECT_STREQ(soundName(SoundFire), "SoundFire");
    EXPECT_STREQ(soundName(SoundWarning), "SoundWarning");
    EXPECT_STREQ(soundName(SoundCount), "SoundCount");
    EXPECT_EQ(soundName(5), nullptr);
    EXPECT_EQ(soundName(-1), nullptr);
}

}  // namespace

namespace {

TEST_F(SoundPlayerTest, StartingTwiceBeginsAfreshWithoutLeakingVoices)
{
    writeAllSounds(48000);
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    player.play(SoundFire);
    player.play(SoundFire);
    // The clips last a second and nothing was rendered, so both voices are still sounding here.
    // The second start must end them itself before it loads the clips again.
    ASSERT_EQ(player.initialize(), S_OK);
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
    EXPECT_TRUE(player.clips[SoundFire].loaded);
    EXPECT_EQ(player.play(SoundFire), S_OK);
    EXPECT_EQ(headless::liveVoiceCount(), 1u);
}

TEST_F(SoundPlayerTest, AVoiceThatCannotStartIsDestroyedAtOnce)
{
    writeAllSounds(100);
    SoundPlayer player;
    ASSERT_EQ(player.initialize(), S_OK);
    // The reference passes from the player to the wrapper, and the next line gives the player the
    // wrapper's own first reference. No AddRef is needed, and the player's pointer must be
    // replaced at once.
    auto* failing = new audiotest::StartFailingEngine(player.engine);
    player.engine = failing;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.play(SoundFire), XAUDIO2_E_DEVICE_INVALIDATED);
    // Its buffer stays queued for ever, so waiting for it to play out would keep it for good.
    EXPECT_EQ(failing->liveVoices(), 0);
    // The wrapper passes DestroyVoice on, so the real voices must be gone as well as the wrapped
    // ones.
    EXPECT_EQ(headless::liveVoiceCount(), 0u);
    EXPECT_TRUE(headless::takeStartedSounds().empty());
}

}  // namespace
