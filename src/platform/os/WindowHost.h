#pragma once

#include <functional>

namespace rs {

class GlWindow;
struct GlWindowSettings;

// What the window's frame loop (WindowRunner) asks of the system it runs on: a desktop window, or a
// browser page, whose canvas is the window and whose animation frames are the loop.
class WindowHost {
public:
    // Settles what the system decides before the window opens (a page: an OpenGL ES context on its
    // canvas, at the page's size).
    static void PrepareWindow(GlWindowSettings& settings);
    // Whether the touch `id` (SDL's finger id) that just ended was cancelled by the system rather
    // than lifted; asking forgets it. SDL reports both as lifted.
    static bool TouchCanceled(long long id);
    // Once a frame, before the engine's: the swap interval the game asks for (a page's animation
    // frames are its vsync), and the safe area where the system gives one and no --safe-area does.
    static void BeforeFrame(GlWindow& window, int vSyncCount, bool safeAreaGiven);
    // After the first frame is drawn (a page takes its loading screen away).
    static void FirstFrameDrawn();
    // Resumes the loop with `step` (false once it is over; `done` says so before the first) and then
    // returns `finish`'s status. On the desktop that is a plain loop; a page runs one step per
    // animation frame, so there Run does not return once the loop runs: its end ends the program
    // with finish's status.
    static int Run(std::function<bool()> done, std::function<bool()> step, std::function<int()> finish);
};

} // namespace rs
