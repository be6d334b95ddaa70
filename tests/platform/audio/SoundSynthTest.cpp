/*
 * Holds the sound generator to its rules and the committed asset files to the generator. The first
 * test synthesizes each listed name and checks level, length and edges, with separate limits for
 * battle themes and effects. The second encodes the same samples again, compares the bytes with
 * the file on disk and loads that file as a clip. The last covers the separate 8 s music loop,
 * which is encoded in memory, loaded and checked for its length.
 */
#include "SoundSynth.h"

#include "LogCapture.h"
#include "OggWriter.h"
#include "WavWriter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace rs {
namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test. The
// prefix decides which limits, folder and encoder apply to a sound.
bool IsMusic(std::string_view name) {
    return name.rfind("music_", 0) == 0;
}

TEST(SoundSynthTest, EverySoundIsShortDeterministicAndBelowFullScale) {
    ASSERT_EQ(SoundSynth::Names().size(), 25u);
    int music = 0;
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        std::vector<float> samples = SoundSynth::Synthesize(name);
        ASSERT_FALSE(samples.empty());
        // Two runs must agree exactly, sample for sample; the comparison with the committed files
        // below relies on it.
        EXPECT_EQ(samples, SoundSynth::Synthesize(name));
        float peak = 0.0f;
        for (float s : samples) {
            // A NaN would slip past the peak check, since std::max keeps the old peak when the
            // comparison with NaN is false.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.81f);
        const std::size_t bytes = WavWriter::EncodeMono16(samples, SoundSynth::kSampleRate).size();
        if (IsMusic(name)) {
            ++music;
            // A battle theme runs a minute at least before it repeats; its last sample runs on into its
            // first, so looping it never clicks.
            const double seconds = static_cast<double>(samples.size()) / SoundSynth::kSampleRate;
            EXPECT_GE(seconds, 60.0);
            EXPECT_LT(seconds, 90.0);
            EXPECT_LT(std::fabs(samples.back() - samples.front()), 0.05f);
            // No section is a copy of another (eight of them, a quarter-second window compared).
            const std::size_t section = samples.size() / 8;
            // The windows start halfway into each section. In a 64 s theme a section is 8 s, so
            // samples from 4 s to 4.25 s of each are compared, and their mean difference must
            // exceed 0.005.
            const std::size_t window = SoundSynth::kSampleRate / 4;
            for (std::size_t a = 0; a < 8; ++a) {
                for (std::size_t b = a + 1; b < 8; ++b) {
                    double difference = 0.0;
                    for (std::size_t i = section / 2; i < section / 2 + window; ++i) {
                        difference += std::fabs(samples[a * section + i] - samples[b * section + i]);
                    }
                    EXPECT_GT(difference / static_cast<double>(window), 0.005)
                        << "sections " << a << " and " << b;
                }
            }
        } else {
            // Starts and ends on (near) silence so it never clicks.
            EXPECT_LT(std::fabs(samples.front()), 0.05f);
            EXPECT_LT(std::fabs(samples.back()), 0.05f);
            EXPECT_LT(bytes, 100u * 1024u);
        }
    }
    // One loop per battle theme (the merge grid has its own, streamed from music/).
    EXPECT_EQ(music, 4);
    // An unknown name gives an empty result, not an exception.
    EXPECT_TRUE(SoundSynth::Synthesize("no-such-sound").empty());
}

// The committed files must be what the generator makes today, and must load as clips.
TEST(SoundSynthTest, CommittedSoundsMatchTheGeneratorAndLoad) {
    AudioSystem::Get().EnsureOpen();
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        const bool music = IsMusic(name);
        // The six characters of "music_" are cut off for the file name: "music_x" is read from
        // /music/x.ogg, while an effect keeps its whole name under /sounds/.
        const std::string path =
            std::string(RS_ASSETS_DIR) + (music ? "/music/" + std::string(name.substr(6)) + ".ogg"
                                                : "/sounds/" + std::string(name) + ".wav");
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened reads as no bytes, so the comparison below fails and prints
        // the hint to regenerate.
        const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(file), {}};
        const std::vector<float> expected = SoundSynth::Synthesize(name);
        EXPECT_EQ(committed,
                  music ? OggWriter::EncodeMono(expected, SoundSynth::kSampleRate, SoundSynth::kMusicQuality)
                        : WavWriter::EncodeMono16(expected, SoundSynth::kSampleRate))
            << "regenerate with rs_soundsynth";
        if (music) {
            EXPECT_LT(committed.size(), 1536u * 1024u);
        }
        // Starts just before the load, so a message at any level while the clip loads fails the
        // test.
        test::LogCapture log;
        AudioClip clip = AudioClip::LoadFile(path);
        ASSERT_TRUE(clip.IsValid()) << path;
        EXPECT_EQ(clip.IsMusic(), music);
        EXPECT_EQ(log.entries.size(), 0u);
        // The streamed Ogg length gets a wider tolerance, 50 ms against 2 ms for a WAV.
        EXPECT_NEAR(clip.Length(), static_cast<float>(expected.size()) / SoundSynth::kSampleRate,
                    music ? 0.05f : 0.002f);
    }
}

TEST(SoundSynthTest, MusicLoopIsEncodedAsOggAndStreamsWithItsLength) {
    AudioSystem::Get().EnsureOpen();
    const std::vector<float> music = SoundSynth::Music();
    ASSERT_NEAR(static_cast<double>(music.size()) / SoundSynth::kSampleRate, 8.0, 0.001);
    const std::vector<std::uint8_t> ogg =
        OggWriter::EncodeMono(music, SoundSynth::kSampleRate, SoundSynth::kMusicQuality);
    ASSERT_GT(ogg.size(), 1000u);
    // Encoding has to be repeatable as well, or a byte comparison with a committed Ogg file could
    // not hold.
    EXPECT_EQ(ogg, OggWriter::EncodeMono(music, SoundSynth::kSampleRate, SoundSynth::kMusicQuality));
    test::LogCapture log;
    const AudioClip encoded = AudioClip::Load(ogg, "theme", true);
    ASSERT_TRUE(encoded.IsMusic());
    EXPECT_NEAR(encoded.Length(), 8.0f, 0.05f);
    // This file is checked by kind and length only, not byte for byte as the named sounds are.
    const AudioClip committed = AudioClip::LoadFile(std::string(RS_ASSETS_DIR) + "/music/theme.ogg");
    ASSERT_TRUE(committed.IsMusic()) << "regenerate with rs_soundsynth";
    EXPECT_NEAR(committed.Length(), 8.0f, 0.05f);
    EXPECT_EQ(log.entries.size(), 0u);
}

} // namespace
} // namespace rs
