/*
 * Keeps the screen size and edge insets for the whole process. safeArea works out its rectangle
 * afresh on each call, so size and insets may be set in either order.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace rs {
namespace {
int g_width = 720;
int g_height = 1280;
int g_insets[4] = {0, 0, 0, 0}; // left, top, right, bottom
} // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
float Screen::dpi() {
    return 320.0f;
}
void Screen::SetSize(int width, int height) {
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
}

void Screen::SetSafeAreaInsets(int left, int top, int right, int bottom) {
    g_insets[0] = std::max(0, left);
    g_insets[1] = std::max(0, top);
    g_insets[2] = std::max(0, right);
    g_insets[3] = std::max(0, bottom);
}

ScreenRect Screen::safeArea() {
    const int left = std::min(g_insets[0], g_width);
    const int bottom = std::min(g_insets[3], g_height);
    const int right = std::max(left, g_width - g_insets[2]);
    // Heights run up from the lower edge: 1280 with insets of 100 above and 40 below gives 1180 -
    // 40 = 1140.
    const int top = std::max(bottom, g_height - g_insets[1]);
    return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right - left),
            static_cast<float>(top - bottom)};
}

} // namespace rs
