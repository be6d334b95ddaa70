#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace rs {

struct GlWindowSettings {
    std::string title = "Ringsquad";
    int width = 720; // window size in screen coordinates (portrait by default)
    int height = 1280;
    bool resizable = true;
    bool hidden = false;
    bool fullscreen = false;
    int swapInterval = 1; // 0 off, 1 vsync, -1 adaptive (falls back to 1)
    // With neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER set, use SDL's offscreen driver
    // (EGL, no display server) instead of failing.
    bool offscreenWithoutDisplay = true;
    // An OpenGL ES 3.0 context through EGL (what phones have) instead of desktop OpenGL 3.3 core.
    bool gles = false;
    // RGBA8 rows from the top; empty for none.
    std::vector<uint8_t> iconPixels;
    int iconSize = 0;
};

// An SDL window with an OpenGL 3.3 core or OpenGL ES 3.0 context, high-DPI aware. Owns SDL's video subsystem
// while open. Event handling belongs to the frame loop, not here.
class GlWindow {
public:
    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow();

    // False with Error() saying why (no video driver, no GL 3.3 context...). Nothing is left open then.
    bool Open(const GlWindowSettings& settings = {});
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    // Whether the context is OpenGL ES (false while closed).
    bool IsGles() const { return gles_; }
    const std::string& Error() const { return error_; }

    void SwapBuffers();
    bool SetSwapInterval(int interval);
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    // In pixels (what GL renders); larger than WindowSize on high-DPI screens.
    Vec2 DrawableSize() const;
    Vec2 WindowSize() const;
    SDL_Window* Handle() const { return window_; }
    void* Context() const { return context_; }
    // "x11", "offscreen", ... ("" while closed).
    std::string VideoDriver() const;
    // The GL_RENDERER string of the context.
    std::string GlRenderer() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInitialised_ = false;
    bool fullscreen_ = false;
    // Full screen without a window manager: a borderless window over the display, and where it was.
    bool coversDisplay_ = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    bool gles_ = false;
    std::string error_;
};

} // namespace rs
