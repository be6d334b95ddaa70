/*
 * Checks the software mixer by reading back the samples it produces, with no audio device
 * involved. Ramp builds stereo clips whose sample values tell which frame is playing, a test
 * starts them on an AudioMixer, and Left mixes a few frames and hands back one channel for
 * ExpectNear to compare. Each Left call moves the mixer on by the frames it asks for, so the order
 * of calls within a test is part of the expected values. Handles are tested as well as sound: they
 * must go stale once a voice ends, is stopped or is cut off.
 */
#include "platform/audio/AudioMixer.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// The mixers and the ramp clips share this rate; a clip at another rate is refused, as the 22050
// Hz clip below shows.
constexpr int kRate = 48000;

// A clip whose frame i holds (start + i * step, -(start + i * step)), so output shows positions.
std::shared_ptr<const AudioClip> Ramp(std::size_t frames, float start = 0.1f, float step = 0.1f) {
    // Samples are interleaved left, right, so a clip of n frames holds 2n floats.
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        float v = start + step * static_cast<float>(i);
        samples.push_back(v);
        samples.push_back(-v);
    }
    return std::make_shared<AudioClip>(AudioClip::FromFrames(std::move(samples), kRate, "ramp"));
}

// Mixes the next frames and returns the left channel, advancing every voice as it goes. The buffer
// starts at 99 so that a frame the mixer leaves unwritten shows up as a wrong value instead of
// passing for silence. The right channel must be the exact negative, which holds for ramp clips
// and for silence.
std::vector<float> Left(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2, 99.0f);
    mixer.Mix(out);
    std::vector<float> left;
    for (std::size_t i = 0; i < frames; ++i) {
        left.push_back(out[i * 2]);
        EXPECT_FLOAT_EQ(out[i * 2 + 1], -out[i * 2]);
    }
    return left;
}

// A size mismatch ends only this helper, not the calling test, but it keeps the loop from reading
// past the shorter vector.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "frame " << i;
    }
}

TEST(AudioMixerTest, OneShotPlaysOnceThenSilence) {
    AudioMixer mixer(kRate);
    AudioVoice voice = mixer.Play(Ramp(3));
    ASSERT_TRUE(voice.valid());
    ExpectNear(Left(mixer, 2), {0.1f, 0.2f});
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.Position(voice), 2u);
    ExpectNear(Left(mixer, 3), {0.3f, 0.0f, 0.0f});
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST(AudioMixerTest, LoopWrapsAcrossBuffers) {
    AudioMixer mixer(kRate);
    AudioVoice voice = mixer.Play(Ramp(3), true);
    ExpectNear(Left(mixer, 4), {0.1f, 0.2f, 0.3f, 0.1f});
    ExpectNear(Left(mixer, 5), {0.2f, 0.3f, 0.1f, 0.2f, 0.3f});
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Nine frames of a three-frame loop have been mixed, 4 + 5, so the position is back at 0 and
    // the clip plays once more in full when the loop is turned off.
    EXPECT_EQ(mixer.Position(voice), 0u);
    mixer.SetLoop(voice, false);
    ExpectNear(Left(mixer, 4), {0.1f, 0.2f, 0.3f, 0.0f});
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixerTest, StopSilencesAndOldHandlesStayStale) {
    // One voice slot, so the second Play has to reuse the slot of the first.
    AudioMixer mixer(kRate, 1);
    AudioVoice first = mixer.Play(Ramp(8), true);
    // The result is dropped; the call only moves the voice two frames in.
    Left(mixer, 2);
    mixer.Stop(first);
    EXPECT_FALSE(mixer.IsPlaying(first));
    ExpectNear(Left(mixer, 2), {0.0f, 0.0f});
    // The only slot is reused; the old handle must not reach the new voice.
    AudioVoice second = mixer.Play(Ramp(8), true);
    EXPECT_NE(first, second);
    mixer.Stop(first);
    mixer.SetVolume(first, 0.0f);
    mixer.Stop(AudioVoice{});
    EXPECT_TRUE(mixer.IsPlaying(second));
    ExpectNear(Left(mixer, 1), {0.1f});
}

TEST(AudioMixerTest, VolumesScaleAndVoicesSum) {
    AudioMixer mixer(kRate);
    // A step of 0 gives a constant 0.1, which the volume of 0.5 turns into 0.05 in each frame.
    AudioVoice a = mixer.Play(Ramp(4, 0.1f, 0.0f), false, 0.5f);
    mixer.Play(Ramp(4, 0.2f, 0.1f), false, 1.0f);
    ExpectNear(Left(mixer, 2), {0.05f + 0.2f, 0.05f + 0.3f});
    mixer.SetVolume(a, 2.0f); // clamped to 1
    mixer.SetMasterVolume(0.5f);
    // The second clip is now at its third and fourth frames, 0.4 and 0.5. With the first back at
    // 0.1 and the master at half, the output is 0.25 and 0.3.
    ExpectNear(Left(mixer, 2), {0.5f * (0.1f + 0.4f), 0.5f * (0.1f + 0.5f)});
}

TEST(AudioMixerTest, LoudSumsBendSmoothlyBelowFullScale) {
    AudioMixer mixer(kRate);
    // Four voices at 0.3 .. 0.6 per frame: the sums run from 1.2 up to 2.4.
    for (int i = 0; i < 4; ++i) {
        mixer.Play(Ramp(4, 0.3f, 0.1f));
    }
    std::vector<float> left = Left(mixer, 4);
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_GT(left[i], 0.8f);
        EXPECT_LT(left[i], 1.0f);
        // The sums are 1.2, 1.6, 2.0 and 2.4. Hard clipping would flatten them all to the same
        // value; the output has to keep rising while staying under 1.
        if (i > 0) {
            EXPECT_GT(left[i], left[i - 1]);
        }
    }
    AudioMixer quiet(kRate);
    // Just under the 0.8 used as the lower bound above: a level this low must come out unchanged.
    quiet.Play(Ramp(1, 0.79f, 0.0f));
    ExpectNear(Left(quiet, 1), {0.79f});
}

TEST(AudioMixerTest, FullMixerCutsOffTheOldestVoice) {
    AudioMixer mixer(kRate, 2);
    AudioVoice oldest = mixer.Play(Ramp(10), true);
    AudioVoice middle = mixer.Play(Ramp(10), true);
    AudioVoice newest = mixer.Play(Ramp(10), true);
    EXPECT_FALSE(mixer.IsPlaying(oldest));
    EXPECT_TRUE(mixer.IsPlaying(middle));
    EXPECT_TRUE(mixer.IsPlaying(newest));
}

TEST(AudioMixerTest, EmptyOrMismatchedClipsGiveNullHandles) {
    AudioMixer mixer(kRate);
    EXPECT_FALSE(mixer.Play(nullptr).valid());
    test::LogCapture log;
    // A clip without samples is refused quietly, whereas a wrong sample rate is logged as one
    // error that names the clip.
    EXPECT_FALSE(mixer.Play(std::make_shared<AudioClip>()).valid());
    EXPECT_EQ(log.entries.size(), 0u);
    auto other = std::make_shared<AudioClip>(AudioClip::FromFrames({0.1f, 0.1f}, 22050, "slow"));
    EXPECT_FALSE(mixer.Play(other).valid());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.entries[0].text.find("slow"), std::string::npos);
}

TEST(AudioMixerTest, AdvanceMovesVoicesLikeMixing) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        AudioMixer mixed(kRate);
        AudioMixer advanced(kRate);
        AudioVoice a = mixed.Play(Ramp(5), loop);
        AudioVoice b = advanced.Play(Ramp(5), loop);
        // Seven frames of a five-frame clip: the one-shot has ended, and the loop stands at frame
        // 2, so its next three frames are 0.3, 0.4 and 0.5.
        Left(mixed, 7);
        advanced.Advance(7);
        EXPECT_EQ(mixed.IsPlaying(a), advanced.IsPlaying(b));
        EXPECT_EQ(mixed.Position(a), advanced.Position(b));
        ExpectNear(Left(advanced, 3), Left(mixed, 3));
    }
}

TEST(AudioMixerTest, FinishedVoicesReleaseTheirClip) {
    AudioMixer mixer(kRate);
    std::shared_ptr<const AudioClip> clip = Ramp(2);
    mixer.Play(clip);
    // Runs past the end of the two-frame clip. The count of 2 that follows is this test's pointer
    // and the one the mixer still holds.
    mixer.Advance(5);
    EXPECT_EQ(clip.use_count(), 2); // kept until released outside the mixing path
    mixer.ReleaseFinished();
    EXPECT_EQ(clip.use_count(), 1);
}

} // namespace
} // namespace rs
