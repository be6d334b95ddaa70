/*
 * Builds small WAV images in memory and checks what AudioClip makes of them: a valid clip of the
 * right length, or an invalid one with a logged error. Wav holds the header fields and sample
 * bytes, Format lays out the fmt chunk and Build wraps the chunks in a RIFF container, with the
 * Put helpers writing the numbers. Missing files and streamed music go through LoadFile instead.
 * LogCapture has to exist before the load whose messages it is to collect.
 */
#include "platform/audio/AudioClip.h"

#include "LogCapture.h"
#include "platform/audio/AudioSystem.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace rs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF wants: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    out.insert(out.end(), id, id + 4);
    // The size leaves out the pad byte added below, which keeps the next chunk on an even offset:
    // a body of 2205 bytes is announced as 2205 but takes up 2206.
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
}

// The pieces of a WAV image, each one open to being broken by a test case.
struct Wav {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 48000;
    unsigned bits = 16;
    int blockAlign = -1; // -1: consistent with channels and bits
    Bytes data;
    bool extensible = false;
    Bytes before; // chunks placed between 'fmt ' and 'data'

    Bytes Format() const {
        Bytes fmt;
        PutU16(fmt, extensible ? 0xFFFE : tag);
        PutU16(fmt, channels);
        PutU32(fmt, rate);
        // Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 44100 Hz a byte
        // rate of 176400.
        unsigned align = blockAlign >= 0 ? static_cast<unsigned>(blockAlign) : channels * bits / 8;
        PutU32(fmt, rate * align);
        PutU16(fmt, align);
        PutU16(fmt, bits);
        if (extensible) {
            PutU16(fmt, 22);
            PutU16(fmt, bits);
            PutU32(fmt, channels == 1 ? 4 : 3);
            PutU16(fmt, tag);
            const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            fmt.insert(fmt.end(), guidTail, guidTail + 14);
        }
        return fmt;
    }

    Bytes Build(bool withFormat = true, bool withData = true) const {
        Bytes body = {'W', 'A', 'V', 'E'};
        if (withFormat) {
            PutChunk(body, "fmt ", Format());
        }
        body.insert(body.end(), before.begin(), before.end());
        if (withData) {
            PutChunk(body, "data", data);
        }
        Bytes out = {'R', 'I', 'F', 'F'};
        // The RIFF size covers "WAVE" and the chunks, but not the 8 bytes of id and size in front.
        // Four 16-bit mono samples give 4 + 24 + 16 = 44, in an image of 52 bytes.
        PutU32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

Bytes Samples16(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        // The casts keep the two's complement bits of a negative sample: -1 is written as FF FF.
        PutU16(out, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override { AudioSystem::Get().EnsureOpen(); }
};

TEST_F(AudioClipTest, DecodesPcmLayoutsWithTheirLength) {
    struct Case {
        const char* name;
        unsigned channels, bits;
        std::uint32_t rate;
        std::size_t frames;
    };
    const Case cases[] = {
        {"16-bit mono 48 kHz", 1, 16, 48000, 4800},
        {"16-bit stereo 44.1 kHz", 2, 16, 44100, 22050},
        {"8-bit mono 22.05 kHz", 1, 8, 22050, 2205},
        {"32-bit float mono", 1, 32, 48000, 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wav wav;
        // Format tag 3 is IEEE float, 1 is integer PCM.
        wav.tag = c.bits == 32 ? 3 : 1;
        wav.channels = c.channels;
        wav.bits = c.bits;
        wav.rate = c.rate;
        // Frames to bytes: 22050 stereo frames of 16 bits take 88200. The 8-bit case has 2205, an
        // odd size, so it also covers a chunk with a pad byte.
        wav.data.assign(c.frames * c.channels * c.bits / 8, 0);
        test::LogCapture log;
        AudioClip clip = AudioClip::Load(wav.Build(), c.name);
        ASSERT_TRUE(clip.IsValid());
        EXPECT_FALSE(clip.IsMusic());
        EXPECT_NEAR(clip.Length(), static_cast<float>(c.frames) / static_cast<float>(c.rate), 0.002f);
        EXPECT_EQ(log.entries.size(), 0u);
    }
}

TEST_F(AudioClipTest, BrokenFilesAreSilentClipsWithAnErrorNamingTheFile) {
    Wav good;
    good.data = Samples16({1, 2, 3, 4});
    const Bytes image = good.Build();
    struct BrokenCase {
        const char* name;
        Bytes bytes;
        bool music;
    };
    Wav adpcm = good;
    adpcm.tag = 2;
    // The cut images end right after "WAVE" (12 bytes) and 10 bytes into the fmt body (12 + 8 + 10
    // = 30), while their RIFF size still announces the whole image.
    const std::vector<BrokenCase> cases = {
        {"empty", Bytes{}, false},
        {"garbage", Bytes(64, 0xAB), false},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
        {"header only", Bytes(image.begin(), image.begin() + 12), false},
        {"cut inside fmt", Bytes(image.begin(), image.begin() + 30), false},
        {"no fmt", good.Build(false, true), false},
        {"ADPCM without its coefficients", adpcm.Build(), false},
        {"music that is not music", Bytes(64, 0xAB), true},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        AudioClip clip = AudioClip::Load(c.bytes, c.name, c.music);
        EXPECT_FALSE(clip.IsValid());
        EXPECT_EQ(clip.Length(), 0.0f);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        // entries[0] is the first message of whatever level, so nothing may be logged ahead of the
        // error.
        EXPECT_NE(log.entries[0].text.find(c.name), std::string::npos) << log.entries[0].text;
    }
}

TEST_F(AudioClipTest, MissingFileIsASilentClipWithAnErrorNamingThePath) {
    test::LogCapture log;
    const std::string path = std::string(RS_TEST_DIR) + "/no_such_sound.wav";
    AudioClip clip = AudioClip::LoadFile(path);
    EXPECT_FALSE(clip.IsValid());
    EXPECT_EQ(clip.Name(), path);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.entries[0].text.find(path), std::string::npos);
}

TEST_F(AudioClipTest, MusicIsKeptEncodedForStreaming) {
    EXPECT_TRUE(AudioClip::IsMusicPath("music/theme.ogg"));
    EXPECT_FALSE(AudioClip::IsMusicPath("sounds/shot.wav"));
    test::LogCapture log;
    AudioClip theme = AudioClip::LoadFile("music/theme.ogg");
    ASSERT_TRUE(theme.IsValid());
    EXPECT_TRUE(theme.IsMusic());
    EXPECT_EQ(theme.Chunk(), nullptr);
    EXPECT_GT(theme.Length(), 4.0f);
    EXPECT_EQ(log.entries.size(), 0u);
}

} // namespace
} // namespace rs
