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
        R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "music/city.ogg", "loop": true}]}]})"));
    AudioSource* source = t.Get<AudioSource>("Speaker");
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 6; ++i) {
        source->PlayOneShot(AudioClipRef("sounds/click.wav"));
    }
    EXPECT_EQ(limiter.Counts().at("music/city.ogg").played, 1);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").played, AudioLimiter::kDefaultVoiceLimit);
    EXPECT_EQ(limiter.Counts().at("sounds/click.wav").dropped, 6 - AudioLimiter::kDefaultVoiceLimit);
}

// A sound effect keeps pitch variants made when it loads: each is the whole sound, shorter when
// pitched up and longer when pitched down. Music is streamed and has none.
TEST_F(AudioLimiterTest, EffectClipsCarryPitchVariantsOfTheirLength) {
    const std::shared_ptr<const AudioClip> shot = audio.Clip("sounds/shot.wav");
    ASSERT_TRUE(shot && shot->IsValid());
    ASSERT_EQ(shot->VariantCount(), 1 + static_cast<int>(AudioClip::kPitches.size()));
    for (int v = 1; v < shot->VariantCount(); ++v) {
        SCOPED_TRACE(v);
        ASSERT_NE(shot->Chunk(v), nullptr);
        EXPECT_NE(shot->Chunk(v), shot->Chunk(0));
        EXPECT_NEAR(shot->Length(v), shot->Length() / AudioClip::Pitch(v), 0.003f);
    }
    EXPECT_EQ(shot->Length(99), shot->Length());
    EXPECT_EQ(audio.Clip("music/city.ogg")->VariantCount(), 1);

    // A voice ends at its variant's own length.
    AudioVoice high{};
    for (int i = 0; i < 40 && !high.valid(); ++i) {
        const AudioVoice v = limiter.Play(audio, "sounds/shot.wav", false, 1.0f, true);
        if (audio.Channels().Variant(v) == 4) {
            high = v;
        } else {
            audio.Channels().Stop(v);
        }
    }
    ASSERT_TRUE(high.valid());
    audio.Channels().Advance(shot->Length(4) - 0.002);
    EXPECT_TRUE(audio.Channels().IsPlaying(high));
    audio.Channels().Advance(0.004);
    EXPECT_FALSE(audio.Channels().IsPlaying(high));
}

// Varied plays spread over the variants, from a generator seeded with the game's seed: the same seed
// gives the same pitches (headless runs repeat), another seed others. Plain plays (a looping source,
// a voice of the interface) keep the sound's own pitch.
TEST_F(AudioLimiterTest, VariedPlaysPickPitchesFromTheSeedAndPlainPlaysKeepTheSound) {
    auto pitches = [this](std::uint32_t seed) {
        limiter.Seed(seed);
        std::vector<int> picked;
        for (int i = 0; i < 24; ++i) {
            const AudioVoice v = limiter.Play(audio, "sounds/hit.wav", false, 1.0f, true);
            picked.push_back(audio.Channels().Variant(v));
            audio.Channels().Stop(v);
        }
        return picked;
    };
    const std::vector<int> first = pitches(7);
    EXPECT_EQ(pitches(7), first);
    EXPECT_NE(pitches(8), first);
    const int variants = audio.Clip("sounds/hit.wav")->VariantCount();
    for (int v = 0; v < variants; ++v) {
        EXPECT_NE(std::find(first.begin(), first.end(), v), first.end())
            << "variant " << v << " never picked";
    }
    for (int i = 0; i < 6; ++i) {
        const AudioVoice v = limiter.Play(audio, "sounds/hit.wav", false, 1.0f, false);
        EXPECT_EQ(audio.Channels().Variant(v), 0);
        audio.Channels().Stop(v);
    }

    // Installing audio on an engine seeds the variation from the engine's seed.
    EngineOptions options;
    options.headless = true;
    options.seed = 7;
    test::TestEngine t(options);
    InstallAudio(t.engine());
    std::vector<int> seeded;
    for (int i = 0; i < 24; ++i) {
        const AudioVoice v = limiter.Play(audio, "sounds/hit.wav", false, 1.0f, true);
        seeded.push_back(audio.Channels().Variant(v));
        audio.Channels().Stop(v);
    }
    EXPECT_EQ(seeded, first);
}

} // namespace
} // namespace rs
