/*
 * Checks how voices start, loop, end and give way to one another on the audio system's channels.
 * Play hands out a voice handle, Advance moves the audio clock on by a number of seconds, and
 * queries with the handle then show what became of the voice. The channels belong to the one
 * shared AudioSystem, so the fixture resets it before and after a test to keep voices from
 * reaching the next one.
 */
#include "platform/audio/AudioChannels.h"

#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// The voices are kept on the game's audio clock: these run on SDL_mixer's silent output.
class AudioChannelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::Get().Reset();
        AudioSystem::Get().EnsureOpen();
        shot = AudioSystem::Get().Clip("sounds/shot.wav");       // 0.2 s
        tick = AudioSystem::Get().Clip("sounds/clock_tick.wav"); // 1 s
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use both
        // clips without checking them again.
        ASSERT_TRUE(shot && shot->IsValid() && tick && tick->IsValid());
    }
    void TearDown() override { AudioSystem::Get().Reset(); }

    AudioChannels& channels() { return AudioSystem::Get().Channels(); }
    std::shared_ptr<const AudioClip> shot, tick;
};

TEST_F(AudioChannelsTest, OneShotEndsAtItsLengthAndLoopsWrap) {
    const AudioVoice once = channels().Play(shot);
    const AudioVoice loop = channels().Play(shot, true);
    channels().Advance(0.19);
    EXPECT_TRUE(channels().IsPlaying(once));
    // 0.19 + 0.02 = 0.21 s, past the 0.2 s clip: the one-shot is over, while the loop has wrapped
    // and stands 0.01 s into its second pass.
    channels().Advance(0.02);
    EXPECT_FALSE(channels().IsPlaying(once));
    EXPECT_TRUE(channels().IsPlaying(loop));
    EXPECT_NEAR(channels().Elapsed(loop), 0.01, 1e-6);
    EXPECT_EQ(channels().PlayingCount(), 1u);
}

TEST_F(AudioChannelsTest, LoopSwitchedWhilePlaying) {
    // On: the clip goes round again from its start. Off: the running pass finishes.
    const AudioVoice voice = channels().Play(shot);
    channels().SetLoop(voice, true);
    // 0.25 s on a 0.2 s clip is 0.05 s into the second pass.
    channels().Advance(0.25);
    ASSERT_TRUE(channels().IsPlaying(voice));
    EXPECT_NEAR(channels().Elapsed(voice), 0.05, 1e-6);
    channels().SetLoop(voice, false);
    // From 0.05 s this reaches 0.19 s, still inside the pass; the next 0.02 s goes past the end
    // and, with looping off, finishes the voice.
    channels().Advance(0.14);
    EXPECT_TRUE(channels().IsPlaying(voice));
    channels().Advance(0.02);
    EXPECT_FALSE(channels().IsPlaying(voice));
}

TEST_F(AudioChannelsTest, StoppedAndReusedHandlesAreStale) {
    const AudioVoice first = channels().Play(tick);
    channels().Stop(first);
    EXPECT_FALSE(channels().IsPlaying(first));
    // Even if the new voice takes the channel just freed, its handle has to differ, or the old
    // handle could stop it.
    const AudioVoice second = channels().Play(tick);
    EXPECT_TRUE(channels().IsPlaying(second));
    EXPECT_NE(first, second);
    // Stale and null handles are ignored.
    channels().Stop(first);
    channels().SetVolume(first, 0.5f);
    channels().Stop(AudioVoice{});
    EXPECT_TRUE(channels().IsPlaying(second));
    EXPECT_FALSE(channels().Play(nullptr).valid());
    EXPECT_FALSE(channels().Play(std::make_shared<const AudioClip>()).valid());
}

TEST_F(AudioChannelsTest, AFullSetCutsOffTheVoiceStartedLongestAgo) {
    std::vector<AudioVoice> voices;
    for (int i = 0; i < AudioChannels::kChannelCount; ++i) {
        voices.push_back(channels().Play(tick));
    }
    channels().Stop(voices[5]); // a free voice is taken before any is cut off
    const AudioVoice intoTheGap = channels().Play(tick);
    EXPECT_TRUE(channels().IsPlaying(voices[0]));
    // The gap is filled, so the set is full again and voices[0], the oldest, has to go; the total
    // stays at kChannelCount.
    const AudioVoice newest = channels().Play(tick);
    EXPECT_FALSE(channels().IsPlaying(voices[0]));
    EXPECT_TRUE(channels().IsPlaying(voices[1]));
    EXPECT_TRUE(channels().IsPlaying(intoTheGap));
    EXPECT_TRUE(channels().IsPlaying(newest));
    EXPECT_EQ(channels().PlayingCount(), static_cast<size_t>(AudioChannels::kChannelCount));
}

TEST_F(AudioChannelsTest, MusicHasItsOwnStreamAndOneAtATime) {
    const auto theme = AudioSystem::Get().Clip("music/theme.ogg");
    ASSERT_TRUE(theme && theme->IsMusic());
    const AudioVoice music = channels().Play(theme, true);
    const AudioVoice effect = channels().Play(shot);
    EXPECT_TRUE(channels().IsPlaying(music));
    EXPECT_TRUE(channels().IsPlaying(effect));
    channels().SetPosition(music, 90.0f, 0.5f); // music is never placed: ignored
    channels().Advance(theme->Length() + 0.5);
    EXPECT_TRUE(channels().IsPlaying(music));
    // A second piece of music replaces the first, even though that one was looping.
    const AudioVoice again = channels().Play(theme);
    EXPECT_FALSE(channels().IsPlaying(music));
    EXPECT_TRUE(channels().IsPlaying(again));
}

} // namespace
} // namespace rs
