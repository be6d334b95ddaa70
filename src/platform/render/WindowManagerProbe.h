#pragma once

struct SDL_Window;

namespace rs {

// Whether a window manager looks after a window's X11 display (one that has set the root window's
// "_NET_SUPPORTING_WM_CHECK"). Without one nobody carries out a full-screen request: SDL then records
// the display's size as the window's while the window itself stays as it was. Windows on other
// systems (Wayland, the offscreen driver, phones) always answer true.
class WindowManagerProbe {
public:
    static bool Present(SDL_Window* window);
};

} // namespace rs
