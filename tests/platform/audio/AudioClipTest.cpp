#include "platform/audio/AudioClip.h"

#include "LogCapture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace rs {
namespace {

using Bytes = std::vector<std::uint8_t>;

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
        PutU32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

Bytes Samples16(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        PutU16(out, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

struct DecodeCase {
    const char* name;
    Wav wav;
    std::vector<float> expected; // interleaved stereo at 48 kHz
};

TEST(AudioClipTest, DecodesEveryPcmLayoutToStereoFloat) {
    Wav mono16;
    mono16.data = Samples16({16384, -32768, 0});
    Wav stereo16 = mono16;
    stereo16.channels = 2;
    stereo16.data = Samples16({16384, -16384, 8192, 0});
    Wav mono8;
    mono8.bits = 8;
    mono8.data = {192, 64, 128, 0};
    Wav stereo8 = mono8;
    stereo8.channels = 2;
    Wav mono24;
    mono24.bits = 24;
    mono24.data = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}; // 0.5, -0.5
    Wav stereoFloat;
    stereoFloat.tag = 3;
    stereoFloat.bits = 32;
    stereoFloat.channels = 2;
    for (float f : {0.25f, -0.75f}) {
        std::uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        stereoFloat.data.insert(stereoFloat.data.end(), raw, raw + 4);
    }
    Wav extensible = stereo16;
    extensible.extensible = true;
    Wav padded = mono16;
    PutChunk(padded.before, "LIST", Bytes{'a', 'b', 'c'}); // odd size: padding byte follows

    const std::vector<DecodeCase> cases = {
        {"16-bit mono", mono16, {0.5f, 0.5f, -1.0f, -1.0f, 0.0f, 0.0f}},
        {"16-bit stereo", stereo16, {0.5f, -0.5f, 0.25f, 0.0f}},
        {"8-bit mono", mono8, {0.5f, 0.5f, -0.5f, -0.5f, 0.0f, 0.0f, -1.0f, -1.0f}},
        {"8-bit stereo", stereo8, {0.5f, -0.5f, 0.0f, -1.0f}},
        {"24-bit mono", mono24, {0.5f, 0.5f, -0.5f, -0.5f}},
        {"float stereo", stereoFloat, {0.25f, -0.75f}},
        {"extensible 16-bit stereo", extensible, {0.5f, -0.5f, 0.25f, 0.0f}},
        {"odd chunk before data", padded, {0.5f, 0.5f, -1.0f, -1.0f, 0.0f, 0.0f}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        AudioClip clip = AudioClip::LoadWav(c.wav.Build(), c.name, 48000);
        ASSERT_TRUE(clip.IsValid());
        EXPECT_EQ(log.entries.size(), 0u);
        ASSERT_EQ(clip.FrameCount() * 2, c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(clip.Samples()[i], c.expected[i]) << "sample " << i;
        }
    }
}

TEST(AudioClipTest, ResamplesToTheMixerRateKeepingLengthAndLevel) {
    for (std::uint32_t rate : {22050u, 44100u, 96000u}) {
        SCOPED_TRACE(rate);
        Wav wav;
        wav.rate = rate;
        for (std::uint32_t i = 0; i < rate / 2; ++i) {
            PutU16(wav.data, 8192); // half a second of a constant 0.25
        }
        AudioClip clip = AudioClip::LoadWav(wav.Build(), "dc", 48000);
        ASSERT_TRUE(clip.IsValid());
        EXPECT_EQ(clip.SampleRate(), 48000);
        EXPECT_NEAR(clip.Length(), 0.5f, 0.005f);
        std::size_t middle = clip.FrameCount() / 2;
        EXPECT_NEAR(clip.Samples()[middle * 2], 0.25f, 0.01f);
        EXPECT_NEAR(clip.Samples()[middle * 2 + 1], 0.25f, 0.01f);
        // The end of the sound survives conversion.
        std::size_t nearEnd = clip.FrameCount() - clip.FrameCount() / 100;
        EXPECT_NEAR(clip.Samples()[nearEnd * 2], 0.25f, 0.02f);
    }
}

TEST(AudioClipTest, ResamplingKeepsEventsInPlace) {
    Wav wav;
    wav.rate = 24000;
    for (int i = 0; i < 2400; ++i) {
        PutU16(wav.data, i >= 1200 ? 16384 : 0); // a step at 50 ms
    }
    AudioClip clip = AudioClip::LoadWav(wav.Build(), "step", 48000);
    ASSERT_EQ(clip.FrameCount(), 4800u);
    EXPECT_NEAR(clip.Samples()[2 * 2380], 0.0f, 0.02f);
    EXPECT_NEAR(clip.Samples()[2 * 2420], 0.5f, 0.02f);
}

TEST(AudioClipTest, BrokenFilesAreSilentClipsWithAnErrorNamingTheFile) {
    Wav good;
    good.data = Samples16({1, 2, 3, 4});
    const Bytes image = good.Build();

    struct BrokenCase {
        const char* name;
        std::function<Bytes()> build;
    };
    auto variant = [good](std::function<void(Wav&)> change) {
        return [good, change] {
            Wav w = good;
            change(w);
            return w.Build();
        };
    };
    const std::vector<BrokenCase> cases = {
        {"empty", [] { return Bytes{}; }},
        {"garbage", [] { return Bytes(64, 0xAB); }},
        {"text",
         [] {
             return Bytes{'h', 'e', 'l', 'l', 'o'};
         }},
        {"header only", [image] { return Bytes(image.begin(), image.begin() + 12); }},
        {"cut inside fmt", [image] { return Bytes(image.begin(), image.begin() + 30); }},
        {"cut inside data", [image] { return Bytes(image.begin(), image.end() - 3); }},
        {"no fmt", [good] { return good.Build(false, true); }},
        {"no data", [good] { return good.Build(true, false); }},
        {"12-bit", variant([](Wav& w) { w.bits = 12; })},
        {"three channels", variant([](Wav& w) { w.channels = 3; })},
        {"zero channels", variant([](Wav& w) { w.channels = 0; })},
        {"ADPCM", variant([](Wav& w) { w.tag = 2; })},
        {"16-bit float", variant([](Wav& w) { w.tag = 3; })},
        {"rate 0", variant([](Wav& w) { w.rate = 0; })},
        {"wrong block size", variant([](Wav& w) { w.blockAlign = 3; })},
        {"partial frame", variant([](Wav& w) { w.data.push_back(7); })},
        {"no samples", variant([](Wav& w) { w.data.clear(); })},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        AudioClip clip = AudioClip::LoadWav(c.build(), c.name, 48000);
        EXPECT_FALSE(clip.IsValid());
        EXPECT_EQ(clip.FrameCount(), 0u);
        EXPECT_EQ(clip.Length(), 0.0f);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.entries[0].text.find(c.name), std::string::npos) << log.entries[0].text;
    }
}

TEST(AudioClipTest, MissingFileIsASilentClipWithAnErrorNamingThePath) {
    test::LogCapture log;
    const std::string path = std::string(RS_TEST_DIR) + "/no_such_sound.wav";
    AudioClip clip = AudioClip::LoadFile(path);
    EXPECT_FALSE(clip.IsValid());
    EXPECT_EQ(clip.Name(), path);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.entries[0].text.find(path), std::string::npos);
}

} // namespace
} // namespace rs
