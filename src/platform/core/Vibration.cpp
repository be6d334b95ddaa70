/*
 * Keeps one process-wide vibrator and an on/off switch, and passes a pulse on only when both allow
 * it.
 */
#include "platform/core/Vibration.h"

namespace rs {

namespace {

struct VibrationState {
    std::unique_ptr<Vibrator> vibrator;
    bool enabled = true;
};

VibrationState& State() {
    // Built on first use, so calls made during static initialisation find it ready.
    static VibrationState state;
    return state;
}

} // namespace

void Vibration::SetVibrator(std::unique_ptr<Vibrator> vibrator) {
    State().vibrator = std::move(vibrator);
}

Vibrator* Vibration::Current() {
    return State().vibrator.get();
}

void Vibration::SetEnabled(bool enabled) {
    State().enabled = enabled;
}

bool Vibration::Enabled() {
    return State().enabled;
}

bool Vibration::Pulse(int milliseconds, float strength) {
    VibrationState& state = State();
    // The null test must come before Available(), which is called through the pointer.
    if (!state.enabled || !state.vibrator || milliseconds <= 0 || !state.vibrator->Available())
        return false;
    state.vibrator->Pulse(milliseconds, strength);
    return true;
}

} // namespace rs
