/*
 * Gives "emscripten" as the name of the silent audio driver.
 */
#include "platform/os/AudioDevice.h"

namespace rs {

const char* SilentAudioDriver() {
    return "emscripten";
}

} // namespace rs
