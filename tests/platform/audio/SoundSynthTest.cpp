#include "SoundSynth.h"

#include "LogCapture.h"
#include "WavWriter.h"
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace rs {
namespace {

bool IsMusic(std::string_view name) {
    return name.rfind("music_", 0) == 0;
}

TEST(SoundSynthTest, EverySoundIsShortDeterministicAndBelowFullScale) {
    ASSERT_EQ(SoundSynth::Names().size(), 22u);
    int music = 0;
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        std::vector<float> samples = SoundSynth::Synthesize(name);
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples, SoundSynth::Synthesize(name));
        float peak = 0.0f;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.81f);
        const std::size_t bytes = WavWriter::EncodeMono16(samples, SoundSynth::kSampleRate).size();
        if (IsMusic(name)) {
            ++music;
            // A loop of a few bars; its last sample runs on into its first, so looping it never clicks.
            const double seconds = static_cast<double>(samples.size()) / SoundSynth::kSampleRate;
            EXPECT_GT(seconds, 4.0);
            EXPECT_LT(seconds, 10.0);
            EXPECT_LT(std::fabs(samples.back() - samples.front()), 0.05f);
            EXPECT_LT(bytes, 1024u * 1024u);
        } else {
            // Starts and ends on (near) silence so it never clicks.
            EXPECT_LT(std::fabs(samples.front()), 0.05f);
            EXPECT_LT(std::fabs(samples.back()), 0.05f);
            EXPECT_LT(bytes, 100u * 1024u);
        }
    }
    // One loop per battle theme and one for the merge grid.
    EXPECT_EQ(music, 5);
    EXPECT_TRUE(SoundSynth::Synthesize("no-such-sound").empty());
}

// The committed files must be what the generator makes today, and must load as clips.
TEST(SoundSynthTest, CommittedSoundsMatchTheGeneratorAndLoad) {
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        const std::string path = std::string(RS_ASSETS_DIR) + "/sounds/" + std::string(name) + ".wav";
        test::LogCapture log;
        AudioClip native = AudioClip::LoadFile(path, SoundSynth::kSampleRate);
        ASSERT_TRUE(native.IsValid()) << path;
        EXPECT_EQ(log.entries.size(), 0u);
        std::vector<float> expected = SoundSynth::Synthesize(name);
        ASSERT_EQ(native.FrameCount(), expected.size());
        float worst = 0.0f;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            worst = std::max(worst, std::fabs(native.Samples()[i * 2] - expected[i]));
        }
        // Two steps of 16 bits: rounding, plus a last bit of floating-point slack.
        EXPECT_LT(worst, 2.0f / 32768.0f) << "regenerate with rs_soundsynth";

        AudioClip mixed = AudioClip::LoadFile(path);
        ASSERT_TRUE(mixed.IsValid());
        EXPECT_NEAR(mixed.Length(), native.Length(), 0.002f);
    }
}

} // namespace
} // namespace rs
