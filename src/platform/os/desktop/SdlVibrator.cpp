/*
 * Plays rumble pulses through SDL's haptic devices. Available and Pulse both lead to Open, which
 * searches once; haptic_ then holds the device, or stays null and pulses are dropped.
 */
#include "platform/os/desktop/SdlVibrator.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>

namespace rs {

std::unique_ptr<Vibrator> Vibrator::ForThisDevice() {
    return std::make_unique<SdlVibrator>();
}

SdlVibrator::~SdlVibrator() {
    // A device held means the haptic subsystem is still running; Open has already stopped it when
    // nothing was found.
    if (haptic_ != nullptr) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void SdlVibrator::Open() {
    // Set before anything can fail, so a failed search is not repeated at each pulse.
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("vibration: no haptics here (") + SDL_GetError() + ")");
        return;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (haptic == nullptr)
            continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            haptic_ = haptic;
            Log::Info(std::string("vibration: ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "haptic device"));
            return;
        }
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    Log::Info("vibration: this device has no haptic device that can rumble");
}

bool SdlVibrator::Available() {
    if (!tried_)
        Open();
    return haptic_ != nullptr;
}

void SdlVibrator::Pulse(int milliseconds, float strength) {
    if (!Available())
        return;
    // Strength 1.5 plays as 1.0. A negative duration would turn into a huge unsigned one, so it
    // becomes 1 ms.
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), std::clamp(strength, 0.0f, 1.0f),
                         static_cast<Uint32>(std::max(milliseconds, 1)));
}

} // namespace rs
