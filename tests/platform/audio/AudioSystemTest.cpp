/*
 * Checks the shared AudioSystem: its clip cache, its clock-driven playback without a device, and
 * its fallback when a device cannot be opened. Clips are fetched by path and played on Channels(),
 * and Update moves the voices on while the system is null. The system is one object for the whole
 * process, so the fixture resets it around each test.
 */
#include "platform/audio/AudioSystem.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override { AudioSystem::Get().Reset(); }
    void TearDown() override { AudioSystem::Get().Reset(); }
};

TEST_F(AudioSystemTest, StartsSilentAndLoadsClipsOnce) {
    AudioSystem& audio = AudioSystem::Get();
    EXPECT_TRUE(audio.IsNull());
    std::shared_ptr<const AudioClip> shot = audio.Clip("sounds/shot.wav");
    ASSERT_TRUE(shot && shot->IsValid());
    // The same pointer comes back, so the clip was cached and not loaded a second time.
    EXPECT_EQ(audio.Clip("sounds/shot.wav"), shot);
    EXPECT_EQ(audio.Clip(""), nullptr);

    AudioVoice voice = audio.Channels().Play(shot);
    for (int frame = 0; frame < 11; ++frame) {
        audio.Update(1.0 / 60.0); // 0.2 s is 12 frames
    }
    // 11/60 s is 0.183 s, short of the clip's 0.2 s; the next update completes it.
    EXPECT_TRUE(audio.Channels().IsPlaying(voice));
    audio.Update(1.0 / 60.0);
    EXPECT_FALSE(audio.Channels().IsPlaying(voice));
}

TEST_F(AudioSystemTest, MissingClipIsLoggedOnceAndPlaysNothing) {
    test::LogCapture log;
    AudioSystem& audio = AudioSystem::Get();
    std::shared_ptr<const AudioClip> missing = audio.Clip("sounds/missing.wav");
    audio.Clip("sounds/missing.wav");
    // A missing file gives a clip object that is not valid, unlike the empty path, which gives
    // null. Callers therefore need to check both.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(audio.Channels().Play(missing).valid());
}

TEST_F(AudioSystemTest, OpenWithADeadDriverKeepsWorkingSilently) {
    AudioSystem& audio = AudioSystem::Get();
    AudioDeviceOptions options;
    options.driver = "no-such-driver";
    test::LogCapture log;
    audio.Open(options);
    // The failed open costs one warning, and the system stays null with clips still loading.
    EXPECT_TRUE(audio.IsNull());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(audio.Clip("sounds/click.wav")->IsValid());
    EXPECT_EQ(audio.DriverName(), "dummy");
}

TEST_F(AudioSystemTest, OpensSdlMixerOnTheNamedDriver) {
    AudioSystem& audio = AudioSystem::Get();
    AudioDeviceOptions options;
    options.driver = "dummy";
    audio.Open(options);
    EXPECT_EQ(audio.DriverName(), "dummy");
    const auto click = audio.Clip("sounds/click.wav");
    ASSERT_TRUE(click && click->IsValid());
    EXPECT_TRUE(audio.Channels().IsPlaying(audio.Channels().Play(click)));
}

} // namespace
} // namespace rs
