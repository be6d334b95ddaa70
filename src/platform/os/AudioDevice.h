#pragma once

#include <string>

namespace rs {

inline constexpr int kAudioSampleRate = 48000;

// SDL's driver that plays nothing: "dummy" on the desktop. The browser build's SDL has no threads,
// and its "dummy" driver needs one: there the page's own ("emscripten") driver stands in, with
// nothing heard (headless runs are under node, where web/node-audio.js gives it a silent context).
const char* SilentAudioDriver();

struct AudioDeviceOptions {
    // False: nothing is heard (headless runs, tests). SDL_mixer then runs on SDL's "dummy" driver,
    // so clips decode and play (in silence) exactly as with sound.
    bool output = true;
    // An SDL audio driver name ("dummy", "alsa", "pulseaudio"); empty lets SDL choose.
    std::string driver;
    int sampleRate = kAudioSampleRate;
    // Frames SDL_mixer mixes at a time (the output's latency).
    int chunkFrames = 1024;
};

} // namespace rs
