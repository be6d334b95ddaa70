#include "platform/os/WindowHost.h"

#include "platform/os/GlWindow.h"

#include <utility>

namespace rs {

void WindowHost::PrepareWindow(GlWindowSettings& /*settings*/) {}

bool WindowHost::TouchCanceled(long long /*id*/) {
    return false; // SDL's desktop drivers never cancel a touch
}

void WindowHost::BeforeFrame(GlWindow& window, int vSyncCount, bool /*safeAreaGiven*/) {
    window.SetSwapInterval(vSyncCount);
}

void WindowHost::FirstFrameDrawn() {}

int WindowHost::Run(std::function<bool()> done, std::function<bool()> step, std::function<int()> finish) {
    if (!done()) {
        while (step()) {
        }
    }
    return finish();
}

} // namespace rs
