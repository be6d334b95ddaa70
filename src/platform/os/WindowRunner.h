#pragma once

#include "platform/app/CommandLine.h"

#include <functional>

namespace rs {

class Engine;

// The game's frame loop in a window: SDL events feed the engine's input (mouse and the first finger
// as one pointer, positions in pixels from the lower-left), focus, minimise and close reach the
// components, F11 toggles full screen, F1 the developer overlay. In development builds a tap of three
// fingers opens the overlay (whose buttons press B, K, S, G and F11) and one of four toggles full
// screen. Runs the same frame order as the
// headless loop, vsync'd, with the measured frame time. Returns the process exit status; when no
// window can be had it says so and how to run headless, and returns 3.
class WindowRunner {
public:
    using FrameHook = std::function<void(Engine&, int64_t frame)>;
    // Given the status of a run that had a window (not of one that found none: that returns 3),
    // returns the status to end with.
    using ExitHook = std::function<int(int status)>;
    // In the browser the loop is the page's animation frames: Run starts it and never returns, and
    // the end of the run (with `then` applied) ends the program.
    static int Run(Engine& engine, const CommandLine& options, FrameHook hook = nullptr,
                   ExitHook then = nullptr);
};

} // namespace rs
