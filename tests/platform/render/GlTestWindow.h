#pragma once

#include "platform/os/GlWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// Whether this run of the GL tests draws on OpenGL ES 3.0 (RS_TEST_GLES=1) instead of desktop GL.
inline bool TestOnGles() {
    const char* gles = std::getenv("RS_TEST_GLES");
    return gles != nullptr && std::string(gles) == "1";
}

// Opens a hidden size × size GL window for a test: SDL's offscreen driver when there is no display.
// Without a context the test fails (fatally, so a fixture's body does not run), or is skipped when
// RS_ALLOW_NO_GL=1, and false is returned; callers return at once then.
inline bool OpenGlTestWindow(GlWindow& window, int size) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    GlWindowSettings settings;
    settings.width = size;
    settings.height = size;
    settings.hidden = true;
    settings.swapInterval = 0;
    settings.gles = TestOnGles();
    if (window.Open(settings)) {
        return true;
    }
    const char* allow = std::getenv("RS_ALLOW_NO_GL");
    if (allow != nullptr && std::string(allow) == "1") {
        [&] { GTEST_SKIP() << "no GL context (RS_ALLOW_NO_GL=1): " << window.Error(); }();
    } else {
        [&] {
            FAIL()
                << (settings.gles ? "No OpenGL ES 3.0" : "No OpenGL 3.3")
                << " context could be opened: " << window.Error()
                << ". Run under xvfb-run or with SDL_VIDEODRIVER=offscreen, or set RS_ALLOW_NO_GL=1 to skip.";
        }();
    }
    return false;
}

} // namespace rs::test
