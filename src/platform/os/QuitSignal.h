#pragma once

#include <csignal>
#include <functional>

namespace rs {

// SIGTERM and SIGINT as a request to quit: the frame loops end at the next frame and leave the way a
// closed window does (Engine::Quit, so the game saves). A game that does not get to the end of its
// frame within kGraceSeconds (a long load, a read that waits), or that does and is still not gone
// kQuittingSeconds later, is ended by a watcher thread: it runs the last resort (the game waits there
// for the saves already handed over) and exits with 128 + the signal.
// A second signal while the first is being handled ends the process at once, as the signal would
// without us.
class QuitSignal {
public:
    static constexpr double kGraceSeconds = 2.0;
    // How much longer a game that saw the signal has to leave (saving, writing a --dump) before the
    // watcher ends it the same way.
    static constexpr double kQuittingSeconds = 5.0;

    // Catches both signals from now on and starts the watcher (idempotent).
    static void Install();
    // The signal received (SIGTERM, SIGINT), or 0. A caller that sees one is taken to be quitting: the
    // watcher then leaves the ending to it.
    static int Received();
    // Forgets a received signal (tests).
    static void Clear();
    // What the watcher runs, on its own thread, before it ends a game stuck past the grace time.
    static void SetLastResort(std::function<void()> lastResort);
    // "SIGTERM", "SIGINT" or "a signal".
    static const char* Name(int signal) {
        switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
        }
    }
};

} // namespace rs
