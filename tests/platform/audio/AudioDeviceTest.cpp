/*
 * Checks that an audio device drives its mixer at the right pace, with or without real output.
 * Update takes the elapsed seconds and moves the mixer on, and the tests read the result from the
 * mixer's voices. A device works on the mixer it was given, so the mixer is declared first and
 * outlives it.
 */
#include "platform/audio/AudioDevice.h"

#include "LogCapture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

constexpr int kRate = 48000;

// The samples are interleaved stereo, hence the factor 2: half a second is 24000 frames in 48000
// floats.
std::shared_ptr<const AudioClip> Tone(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate) * 2, 0.25f);
    return std::make_shared<AudioClip>(AudioClip::FromFrames(std::move(samples), kRate, "tone"));
}

TEST(AudioDeviceTest, NullDeviceEndsAOneShotOnTime) {
    AudioMixer mixer(kRate);
    NullAudioDevice device(mixer);
    AudioVoice once = mixer.Play(Tone(0.5));
    AudioVoice looping = mixer.Play(Tone(0.5), true);
    // 0.5 s is 30 frames of 1/60 s; the clip is still playing after 29.
    for (int frame = 0; frame < 29; ++frame) {
        device.Update(1.0 / 60.0);
    }
    EXPECT_TRUE(mixer.IsPlaying(once));
    // An update of 1/60 s is 800 frames, so this one goes from 23200 to exactly 24000: the
    // one-shot ends and the loop is back at 0.
    device.Update(1.0 / 60.0);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looping));
    EXPECT_EQ(mixer.Position(looping), 0u);
}

TEST(AudioDeviceTest, NullDeviceCarriesFractionsOfAFrame) {
    AudioMixer mixer(kRate);
    NullAudioDevice device(mixer);
    AudioVoice voice = mixer.Play(Tone(1.0));
    for (int i = 0; i < 10; ++i) {
        device.Update(0.0001); // 4.8 frames each
    }
    // Zero and negative times must not move the voice. Ten updates of 4.8 frames make 48; dropping
    // the fraction each time would give 40.
    device.Update(0.0);
    device.Update(-1.0);
    EXPECT_EQ(mixer.Position(voice), 48u);
}

TEST(AudioDeviceTest, OpenWithoutOutputGivesTheNullDevice) {
    AudioMixer mixer(kRate);
    test::LogCapture log;
    AudioDeviceOptions options;
    options.output = false;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(mixer, options);
    EXPECT_TRUE(device->IsNull());
    EXPECT_EQ(log.entries.size(), 0u);
}

TEST(AudioDeviceTest, UnusableDriverFallsBackToTheNullDeviceWithOneWarning) {
    AudioMixer mixer(kRate);
    test::LogCapture log;
    AudioDeviceOptions options;
    options.driver = "no-such-driver";
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(mixer, options);
    EXPECT_TRUE(device->IsNull());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.entries.size(), 1u);
    // The fallback device still keeps time: 0.2 s is enough to finish a 0.1 s tone.
    AudioVoice voice = mixer.Play(Tone(0.1));
    device->Update(0.2);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioDeviceTest, SdlDummyDriverQueuesMixedSound) {
    AudioMixer mixer(kRate);
    std::string error;
    AudioDeviceOptions options;
    options.driver = "dummy";
    options.latency = 0.05f;
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(mixer, options, error);
    ASSERT_NE(device, nullptr) << error;
    AudioVoice voice = mixer.Play(Tone(1.0));
    device->Update(1.0 / 60.0);
    // A latency of 0.05 s is 2400 frames. The update itself covers just 800, so the voice's
    // position shows how far sound was mixed ahead to fill the queue.
    EXPECT_GE(device->QueuedFrames() + mixer.Position(voice), 2400u);
    EXPECT_GE(mixer.Position(voice), 2400u);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

} // namespace
} // namespace rs
