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
    EXPECT_EQ(audio.PlayingCount("sounds/shot.wav"), static_cast<std::size_t>(limit));
    audio.PlayOnce("sounds/hit.wav");
    EXPECT_EQ(audio.PlayingCount("sounds/hit.wav"), 1u);

    const AudioLimiter::Count shots = limiter.Counts().at("sounds/shot.wav");
    EXPECT_EQ(shots.played, limit);
    EXPECT_EQ(shots.dropped, 3);
    EXPECT_EQ(limiter.Counts().at("sounds/hit.wav").played, 1);

    // shot.wav is 0.2 s.
    audio.Channels().Advance(0.25);
    EXPECT_TRUE(limiter.Play(audio, "sounds/shot.wav", false, 1.0f, true).valid());
    EXPECT_FALSE(limiter.Play(audio, "", false, 1.0f, true).valid());
    EXPECT_EQ(limiter.Counts().count(""), 0u);
}

// The source's calls go through the limiter: its one-shots are counted and limited like any other.
TEST_F(AudioLimiterTest, AudioSourcePlaysAreLimitedAndCounted) {
    test::TestEngine t;
    RegisterAudioTypes();
    InstallAudio(t.engine());
    ASSERT_TRUE(t.LoadScene(
        R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "music/city.wav", "loop": true}]}]})"));
    AudioSource* source = t.Get<AudioSource>("Speaker");
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 6; ++i) {
        source->PlayOneShot(AudioClipRef("sounds/click.wav"));
    }
    EXPECT_EQ(limiter.Counts().at("music/city.wav").played, 1);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").played, AudioLimiter::kDefaultVoiceLimit);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").dropped, 6 - AudioLimiter::kDefaultVoiceLimit);
}

} // namespace
} // namespace rs
