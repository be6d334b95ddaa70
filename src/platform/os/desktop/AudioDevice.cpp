/*
 * Answers with the name of SDL's built-in null driver, which needs no sound hardware.
 */
#include "platform/os/AudioDevice.h"

namespace rs {

const char* SilentAudioDriver() {
    return "dummy";
}

} // namespace rs
