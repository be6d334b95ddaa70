#pragma once

namespace rs {

// SIGTERM and SIGINT as a request to quit: the frame loops end at the next frame and leave the way a
// closed window does (Engine::Quit, so the game saves). A second signal while the first is being
// handled ends the process at once, as the signal would without us.
class QuitSignal {
public:
    // Catches both signals from now on (idempotent).
    static void Install();
    // The signal received (SIGTERM, SIGINT), or 0.
    static int Received();
    // Forgets a received signal (tests).
    static void Clear();
    // "SIGTERM", "SIGINT" or "signal N".
    static const char* Name(int signal);
};

} // namespace rs
