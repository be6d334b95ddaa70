#include "platform/os/web/WebVibrator.h"

#include <emscripten.h>

namespace rs {

namespace {

// clang-format off
EM_JS(int, rs_page_can_vibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

// The browser may refuse (no tap on the page yet): a pulse is then dropped, as on a device without
// a motor.
EM_JS(void, rs_page_vibrate, (int milliseconds), {
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
// clang-format on

} // namespace

std::unique_ptr<Vibrator> Vibrator::ForThisDevice() {
    return std::make_unique<WebVibrator>();
}

bool WebVibrator::Available() {
    return rs_page_can_vibrate() != 0;
}

void WebVibrator::Pulse(int milliseconds, float /*strength*/) {
    rs_page_vibrate(milliseconds);
}

} // namespace rs
