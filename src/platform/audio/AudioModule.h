#pragma once

#include "platform/os/AudioDevice.h"

namespace rs {

class Engine;

// Registers AudioSource (and the "sound clip" field type it and other components use).
void RegisterAudioTypes();

// Opens the audio output for `engine` and adds the system that drives it every frame. A headless
// engine gets the null device; with SDL's offscreen video driver and no audio driver named, SDL's
// "dummy" driver is used so that a machine without a sound card never blocks.
void InstallAudio(Engine& engine, AudioDeviceOptions options = {});

} // namespace rs
