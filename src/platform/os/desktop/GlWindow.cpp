/*
 * Creates one SDL window with an OpenGL or OpenGL ES context, and tears both down again. Open runs
 * in stages: video driver, context attributes, window, icon, context, version check. A fatal
 * failure on the way stores its message in error_, releases what was made and returns false. The
 * handles double as state, so the other methods test them and do nothing, or return zeros or an
 * empty string, before Open or after Close.
 */
#include "platform/os/GlWindow.h"

#include "platform/core/Log.h"
#include "platform/render/WindowManagerProbe.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>

namespace rs {

GlWindow::~GlWindow() {
    Close();
}

bool GlWindow::Open(const GlWindowSettings& settings) {
    // Opening twice is allowed: the earlier window and context go first, so neither leaks.
    Close();
    if (settings.offscreenWithoutDisplay && std::getenv("SDL_VIDEODRIVER") == nullptr &&
        std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        // SDL picks its video driver while the video subsystem starts, so this hint has to come
        // before SDL_InitSubSystem. A driver named in the environment, or either display variable,
        // prevents it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        Log::Info("GlWindow: no display, using the offscreen video driver");
    }
    // An ES context comes through EGL on X11 as well, the way phones make theirs; desktop GL through GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, settings.gles ? "1" : "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, settings.gles ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("GlWindow: cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // From here on Close has a subsystem reference to give back, even if no window is ever made.
    videoInitialised_ = true;

    // SDL reads these attributes when it creates the window and context; set after that, they
    // would not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    // Width and height fall back separately: 0 by 900 opens as 720 by 900.
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width > 0 ? settings.width : 720,
                               settings.height > 0 ? settings.height : 1280, flags);
    if (window_ == nullptr) {
        error_ = std::string("GlWindow: cannot create an OpenGL window: ") + SDL_GetError();
        Close();
        return false;
    }
    // The icon is optional, and a byte count that does not match a square RGBA image skips it. A
    // size of 64 needs 64 * 64 * 4 = 16384 bytes, in rows of 256.
    if (!settings.iconPixels.empty() && settings.iconSize > 0 &&
        settings.iconPixels.size() == static_cast<size_t>(settings.iconSize) * settings.iconSize * 4) {
        // The surface borrows this memory instead of copying it and wants it writable, while
        // settings is const. The copy must outlive the surface.
        std::vector<uint8_t> pixels = settings.iconPixels;
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), settings.iconSize, settings.iconSize, 32,
                                               settings.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon != nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error_ = std::string("GlWindow: cannot create an ") +
                 (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy asks the current context, so this has to follow SDL_GL_MakeCurrent. Versions are ten
    // times major plus minor: 3.3 reads as 33, ES 3.0 as 30. The driver may hand out another kind
    // of context than requested, hence the check on both.
    gles_ = !epoxy_is_desktop_gl();
    const int needed = gles_ ? 30 : 33;
    if (gles_ != settings.gles || epoxy_gl_version() < needed) {
        error_ = std::string("GlWindow: the context offers ") + (gles_ ? "OpenGL ES " : "OpenGL ") +
                 std::to_string(epoxy_gl_version()) + ", " + (settings.gles ? "OpenGL ES " : "OpenGL ") +
                 std::to_string(needed) + " is needed";
        Close();
        return false;
    }
    // The interval belongs to the current context, so it cannot be set earlier. Neither a refused
    // interval nor a refused full screen makes Open fail.
    SetSwapInterval(settings.swapInterval);
    if (settings.fullscreen) {
        SetFullscreen(true);
    }
    Log::Info("GlWindow: " + VideoDriver() + ", " + GlRenderer() + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    error_.clear();
    return true;
}

// Releases in reverse order of creation: the context needs its window, and the window needs the
// video subsystem. Each handle is reset, so repeated calls are harmless. error_ is kept, because
// Open calls this after storing its message.
void GlWindow::Close() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
    }
    fullscreen_ = false;
    coversDisplay_ = false;
    gles_ = false;
}

void GlWindow::SwapBuffers() {
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

bool GlWindow::SetSwapInterval(int interval) {
    if (window_ == nullptr) {
        return false;
    }
    // A negative interval asks for adaptive vsync; where that is refused, -1 becomes 1, and true
    // then means ordinary vsync is on.
    if (SDL_GL_SetSwapInterval(interval) == 0) {
        return true;
    }
    // Adaptive vsync is not offered everywhere.
    return interval < 0 && SDL_GL_SetSwapInterval(1) == 0;
}

bool GlWindow::SetFullscreen(bool fullscreen) {
    if (window_ == nullptr) {
        return false;
    }
    if (fullscreen && !fullscreen_ && !WindowManagerProbe::Present(window_)) {
        // Nobody would carry out the request (SDL would take the display's size for the window's
        // and draw a picture larger than the window): the window covers the display itself (with
        // no window manager it has no frame to take off).
        SDL_Rect bounds;
        // The display index is negative when SDL cannot tell; the first display is used then.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            Log::Warning(std::string("GlWindow: cannot switch full screen: ") + SDL_GetError());
            return false;
        }
        // Save the windowed rectangle before changing it; leaving full screen restores it from
        // windowed_.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coversDisplay_ = true;
        fullscreen_ = true;
        return true;
    }
    // SDL was never told about a full screen made by covering the display, so it has to be undone
    // by hand too.
    if (!fullscreen && coversDisplay_) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        coversDisplay_ = false;
        fullscreen_ = false;
        return true;
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("GlWindow: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    fullscreen_ = fullscreen;
    return true;
}

// Size in pixels, which on a high-DPI display can exceed WindowSize: a 720 wide window at scale 2
// gives 1440. Pointer positions are scaled by the ratio of the two.
Vec2 GlWindow::DrawableSize() const {
    int w = 0, h = 0;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlWindow::WindowSize() const {
    int w = 0, h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string GlWindow::VideoDriver() const {
    const char* name = videoInitialised_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return name != nullptr ? name : "";
}

std::string GlWindow::GlRenderer() const {
    if (context_ == nullptr) {
        return "";
    }
    // glGetString needs the context current on the calling thread.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text != nullptr ? text : "";
}

} // namespace rs
