/*
 * Answers the question by reading a single property of the X root window. Builds without
 * RS_HAVE_X11, and windows that are not on X11, get true without any query.
 */
#include "platform/render/WindowManagerProbe.h"

#include <SDL.h>
#include <cstring>

#ifdef RS_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace rs {

bool WindowManagerProbe::Present(SDL_Window* window) {
#ifdef RS_HAVE_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return true;
    }
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version in the struct before the call, and fails
    // without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    // With only-if-exists set to True the atom is looked up and never created, so asking does not
    // change the server.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) {
        return false; // no client ever named the atom: no window manager has run on this display
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    // Xlib can hand back a buffer even when the type does not match, so it is freed whatever the
    // answer is.
    if (data != nullptr) {
        XFree(data);
    }
    return present;
#else
    (void)window;
    return true;
#endif
}

} // namespace rs
