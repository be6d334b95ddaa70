/*
 * Keeps one process-wide screen size, 720 by 1280 until SetSize stores another, raising anything
 * below 1 to 1.
 */
#include "platform/Screen.h"

namespace rs {
namespace {
int g_width = 720;
int g_height = 1280;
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

} // namespace rs
