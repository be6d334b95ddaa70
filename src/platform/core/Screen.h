#pragma once

namespace rs {

// A rectangle in screen pixels from the lower-left corner.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The screen (window drawable, or the headless --screen size) in pixels, and its safe area: the part
// that no notch, camera hole or rounded corner covers. The safe area is kept as insets from the four
// edges (left, top, right, bottom), so it follows a resized window.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);

    static void SetSafeAreaInsets(int left, int top, int right, int bottom);
    // The safe area, clamped to the screen (an inset larger than the screen leaves an empty area at
    // that edge rather than a negative size).
    static ScreenRect safeArea();
};

} // namespace rs
