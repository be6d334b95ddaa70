#include "platform/audio/AudioLimiter.h"

#include "TestEngine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

class AudioLimiterTest : public ::testing::Test {
protected:
    AudioLimiterTest() {
        AudioSystem::Get().Reset();
        AudioLimiter::Get().Reset();
    }
    ~AudioLimiterTest() override {
        AudioSystem::Get().Reset();
        AudioLimiter::Get().Reset();
    }

    AudioLimiter& limiter = AudioLimiter::Get();
    AudioSystem& audio = AudioSystem::Get();
};

// A squad of guns firing on one frame: only the voice limit sounds, the rest are dropped and counted,
// and once those voices end the clip plays again. Another clip has its own limit.
TEST_F(AudioLimiterTest, DropsPlaysBeyondTheVoiceLimitOfTheirClipAndCountsEveryOne) {
    const int limit = AudioLimiter::kDefaultVoiceLimit;
    std::vector<AudioVoice> voices;
    for (int i = 0; i < limit + 3; ++i) {
        voices.push_back(limiter.Play(audio, "sounds/shot.wav", false, 1.0f, true));
    }
    EXPECT_EQ(std::count_if(voices.begin(), voices.end(), [](AudioVoice v) { return v.valid(); }), limit);
    EXPECT_EQ(audio.Mixer().PlayingCount(), static_cast<std::size_t>(limit));
    // Varied or not, every voice of the clip is counted as the clip's.
    EXPECT_EQ(audio.PlayingCount("sounds/shot.wav"), static_cast<std::size_t>(limit));
    audio.PlayOnce("sounds/hit.wav");
    EXPECT_EQ(audio.PlayingCount("sounds/hit.wav"), 1u);

    const AudioLimiter::Count shots = limiter.Counts().at("sounds/shot.wav");
    EXPECT_EQ(shots.played, limit);
    EXPECT_EQ(shots.dropped, 3);
    EXPECT_EQ(limiter.Counts().at("sounds/hit.wav").played, 1);

    // shot.wav is 0.2 s; its slowest variant a little longer.
    audio.Mixer().Advance(static_cast<std::size_t>(0.3 * audio.Mixer().SampleRate()));
    EXPECT_TRUE(limiter.Play(audio, "sounds/shot.wav", false, 1.0f, true).valid());
    EXPECT_FALSE(limiter.Play(audio, "", false, 1.0f, true).valid());
    EXPECT_EQ(limiter.Counts().count(""), 0u);
}

// One-shots differ slightly in pitch, which shows in their lengths: some end before the clip's own
// length, some after it. Plain plays (music, a source's own clip) keep the clip as it is.
TEST_F(AudioLimiterTest, VariesOneShotsInPitchButNotPlainPlays) {
    limiter.SetVoiceLimit(64);
    AudioMixer& mixer = audio.Mixer();
    const std::size_t length = audio.Clip("sounds/hit.wav")->FrameCount();
    auto playing = [&mixer](const std::vector<AudioVoice>& voices) {
        return std::count_if(voices.begin(), voices.end(),
                             [&mixer](AudioVoice v) { return mixer.IsPlaying(v); });
    };

    std::vector<AudioVoice> varied;
    for (int i = 0; i < 24; ++i) {
        varied.push_back(limiter.Play(audio, "sounds/hit.wav", false, 0.8f, true));
    }
    mixer.Advance(length - 1);
    const auto afterOriginal = playing(varied);
    EXPECT_GT(afterOriginal, 0);
    EXPECT_LT(afterOriginal, 24); // the higher variant ended sooner
    mixer.Advance(2);
    EXPECT_GT(playing(varied), 0); // the lower one lasts longer
    EXPECT_LT(playing(varied), afterOriginal);
    mixer.StopAll();

    std::vector<AudioVoice> plain;
    for (int i = 0; i < 24; ++i) {
        plain.push_back(limiter.Play(audio, "sounds/hit.wav", false, 0.8f, false));
    }
    mixer.Advance(length - 1);
    EXPECT_EQ(playing(plain), 24);
    mixer.Advance(1);
    EXPECT_EQ(playing(plain), 0);
}

// The source's calls go through the limiter: its one-shots are counted and limited like any other.
TEST_F(AudioLimiterTest, AudioSourcePlaysAreLimitedAndCounted) {
    test::TestEngine t;
    RegisterAudioTypes();
    InstallAudio(t.engine());
    ASSERT_TRUE(t.LoadScene(
        R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/music_grid.wav", "loop": true}]}]})"));
    AudioSource* source = t.Get<AudioSource>("Speaker");
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 6; ++i) {
        source->PlayOneShot(AudioClipRef("sounds/click.wav"));
    }
    EXPECT_EQ(limiter.Counts().at("sounds/music_grid.wav").played, 1);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").played, AudioLimiter::kDefaultVoiceLimit);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").dropped, 6 - AudioLimiter::kDefaultVoiceLimit);
}

TEST(AudioLimiterResample, StretchesOrSqueezesByThePitchAndInterpolates) {
    // A ramp over four frames, stereo.
    const AudioClip ramp = AudioClip::FromFrames({0.f, 0.f, 1.f, -1.f, 2.f, -2.f, 3.f, -3.f}, 48000, "ramp");
    const AudioClip low = AudioLimiter::Resample(ramp, 0.5f);
    ASSERT_EQ(low.FrameCount(), 8u);
    EXPECT_FLOAT_EQ(low.Samples()[2], 0.5f);
    EXPECT_FLOAT_EQ(low.Samples()[3], -0.5f);
    EXPECT_FLOAT_EQ(low.Samples()[14], 3.0f); // held at the last frame
    const AudioClip high = AudioLimiter::Resample(ramp, 2.0f);
    ASSERT_EQ(high.FrameCount(), 2u);
    EXPECT_FLOAT_EQ(high.Samples()[2], 2.0f);
    EXPECT_EQ(high.SampleRate(), 48000);
    EXPECT_FALSE(AudioLimiter::Resample(AudioClip{}, 1.1f).IsValid());
}

} // namespace
} // namespace rs
