// rs_soundsynth [SOUNDS_DIR [MUSIC_DIR]]: writes the game's sound effects as 16-bit mono WAV files
// into SOUNDS_DIR (default: assets/sounds), its music (the grid's loop and the battle themes' pieces)
// as Ogg Vorbis into MUSIC_DIR (default: assets/music), and prints each file's length and peak.
#include "OggWriter.h"
#include "SoundSynth.h"
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

// Creates both folders up front, then takes each listed sound through synthesis, encoding and
// writing before the next one starts, and finishes with the theme loop, which has its own call and
// is not taken from the name list. Both encoders return a byte vector, so one writer serves WAV
// and Ogg alike. A sound that fails is counted and the run goes on; the exit status is 2 for a
// usage request, 1 for a folder or file failure and 0 otherwise.
int main(int argc, char** argv) {
    if (argc > 3 || (argc >= 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: rs_soundsynth [SOUNDS_DIR [MUSIC_DIR]]\n");
        return 2;
    }
    const std::filesystem::path folder = argc >= 2 ? argv[1] : "assets/sounds";
    const std::filesystem::path musicFolder = argc == 3 ? argv[2] : "assets/music";
    for (const auto& f : {folder, musicFolder}) {
        std::error_code code;
        // With the error_code overload a failure lands in the code instead of being thrown, and a
        // folder that already exists is no error.
        std::filesystem::create_directories(f, code);
        if (code) {
            std::fprintf(stderr, "rs_soundsynth: cannot create '%s': %s\n", f.string().c_str(),
                         code.message().c_str());
            return 1;
        }
    }
    int failures = 0;
    for (std::string_view name : rs::SoundSynth::Names()) {
        std::vector<float> samples = rs::SoundSynth::Synthesize(name);
        float peak = 0.0f;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        // The battle pieces ("music_meadow") are streamed as music, a minute and more of Ogg Vorbis:
        // music/meadow.ogg.
        const bool loop = name.rfind("music_", 0) == 0;
        // The prefix test has matched the six characters of "music_", so substr(6) cannot start
        // past the end of the name.
        const std::string path = loop ? (musicFolder / (std::string(name.substr(6)) + ".ogg")).string()
                                      : (folder / (std::string(name) + ".wav")).string();
        const std::vector<std::uint8_t> bytes =
            loop ? rs::OggWriter::EncodeMono(samples, rs::SoundSynth::kSampleRate,
                                             rs::SoundSynth::kMusicQuality)
                 : rs::WavWriter::EncodeMono16(samples, rs::SoundSynth::kSampleRate);
        std::string error;
        if (bytes.empty()) {
            error = path + ": cannot encode";
        }
        // A filled error short-circuits the write, so an empty encoding never replaces a file from
        // an earlier run.
        if (!error.empty() || !rs::WavWriter::WriteFile(path, bytes, error)) {
            std::fprintf(stderr, "rs_soundsynth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        // A peak of 0.5 prints as -6.0 dBFS; the 1e-9 floor makes silence print -180.0 rather than
        // minus infinity.
        std::printf("%-30s %6.3f s  peak %5.1f dBFS\n", path.c_str(),
                    static_cast<double>(samples.size()) / rs::SoundSynth::kSampleRate,
                    20.0 * std::log10(std::max(static_cast<double>(peak), 1e-9)));
    }
    const std::vector<float> music = rs::SoundSynth::Music();
    const std::string musicPath = (musicFolder / "theme.ogg").string();
    const std::vector<std::uint8_t> ogg =
        rs::OggWriter::EncodeMono(music, rs::SoundSynth::kSampleRate, rs::SoundSynth::kMusicQuality);
    std::string error;
    // Emptiness is tested first, so error is still blank when encoding fails and the message below
    // must supply its own text.
    if (ogg.empty() || !rs::WavWriter::WriteFile(musicPath, ogg, error)) {
        std::fprintf(stderr, "rs_soundsynth: %s: %s\n", musicPath.c_str(),
                     ogg.empty() ? "cannot encode" : error.c_str());
        ++failures;
    } else {
        std::printf("%-30s %6.3f s  %zu bytes\n", musicPath.c_str(),
                    static_cast<double>(music.size()) / rs::SoundSynth::kSampleRate, ogg.size());
    }
    return failures == 0 ? 0 : 1;
}
