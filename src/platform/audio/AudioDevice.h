#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>

namespace rs {

class AudioMixer;

struct AudioDeviceOptions {
    // False: no SDL audio at all (headless runs, tests).
    bool output = true;
    // An SDL audio driver name ("dummy", "alsa", "pulseaudio"); empty lets SDL choose.
    std::string driver;
    int sampleRate = AudioClip::kDefaultSampleRate;
    // How much mixed sound is kept queued ahead of the speaker, in seconds.
    float latency = 0.06f;
};

// Where the mixer's output goes. Update is called once a frame on the main thread, after the
// components have started and stopped their sounds; it moves the mixer on by the time that passed.
// The device keeps a reference to the mixer, which must outlive it and run at options.sampleRate.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens SDL audio output for `mixer`, or the null device when options.output is false. When SDL
    // cannot open a device this logs one warning and returns the null device, so callers never fail.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, const AudioDeviceOptions& options);

    virtual void Update(double frameSeconds) = 0;
    // True when nothing is heard: voices only advance with the frame time.
    virtual bool IsNull() const = 0;
};

} // namespace rs
