// rs_soundsynth [OUTPUT_DIR]: writes the game's sound effects as 16-bit mono WAV files into
// OUTPUT_DIR (default: assets/sounds) and prints each file's length and peak.
#include "SoundSynth.h"
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: rs_soundsynth [OUTPUT_DIR]\n");
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? argv[1] : "assets/sounds";
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        std::fprintf(stderr, "rs_soundsynth: cannot create '%s': %s\n", folder.string().c_str(),
                     code.message().c_str());
        return 1;
    }
    int failures = 0;
    for (std::string_view name : rs::SoundSynth::Names()) {
        std::vector<float> samples = rs::SoundSynth::Synthesize(name);
        float peak = 0.0f;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        const std::string path = (folder / (std::string(name) + ".wav")).string();
        std::string error;
        if (!rs::WavWriter::WriteFile(path, rs::WavWriter::EncodeMono16(samples, rs::SoundSynth::kSampleRate),
                                      error)) {
            std::fprintf(stderr, "rs_soundsynth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-30s %6.3f s  peak %5.1f dBFS\n", path.c_str(),
                    static_cast<double>(samples.size()) / rs::SoundSynth::kSampleRate,
                    20.0 * std::log10(std::max(static_cast<double>(peak), 1e-9)));
    }
    return failures == 0 ? 0 : 1;
}
