#include "platform/os/WindowHost.h"

#include "platform/core/Screen.h"
#include "platform/os/GlWindow.h"
#include "platform/os/WebPage.h"

#include <emscripten.h>
#include <utility>

namespace rs {

void WindowHost::PrepareWindow(GlWindowSettings& settings) {
    // The canvas fills the page (there is always one: no display server to look for); SDL follows the
    // page's size from then on.
    settings.gles = true;
    settings.resizable = true;
    settings.offscreenWithoutDisplay = false;
    if (const Vec2 viewport = WebPage::ViewportSize(); viewport.x > 0 && viewport.y > 0) {
        settings.width = static_cast<int>(viewport.x);
        settings.height = static_cast<int>(viewport.y);
    }
}

bool WindowHost::TouchCanceled(long long id) {
    return WebPage::TakeTouchCanceled(id);
}

void WindowHost::BeforeFrame(GlWindow& /*window*/, int /*vSyncCount*/, bool safeAreaGiven) {
    // The page's animation frames are its vsync; the insets follow rotation.
    if (!safeAreaGiven) {
        int left = 0, top = 0, right = 0, bottom = 0;
        WebPage::SafeAreaInsets(left, top, right, bottom);
        Screen::SetSafeAreaInsets(left, top, right, bottom);
    }
}

void WindowHost::FirstFrameDrawn() {
    WebPage::FirstFrameDrawn();
}

int WindowHost::Run(std::function<bool()> done, std::function<bool()> step, std::function<int()> finish) {
    if (done()) {
        return finish();
    }
    // One step per animation frame; the end of the run ends the program.
    static std::function<bool()> frame;
    static std::function<int()> end;
    frame = std::move(step);
    end = std::move(finish);
    emscripten_set_main_loop(
        [] {
            if (!frame()) {
                emscripten_cancel_main_loop();
                emscripten_force_exit(end());
            }
        },
        0, 1);
    return 0; // not reached: the main loop unwinds the stack
}

} // namespace rs
