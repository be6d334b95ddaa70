#pragma once

namespace rs {

// The screen (window drawable, or the headless --screen size) in pixels.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
};

} // namespace rs
