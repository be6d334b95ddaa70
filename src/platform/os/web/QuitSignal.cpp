#include "platform/os/QuitSignal.h"

#include <csignal>

// A browser page gets no signals and has no threads to watch for them: closing the tab is its quit,
// and the page's own handlers save on it (the page hidden pauses the game, which writes its save).

namespace rs {

void QuitSignal::Install() {}

int QuitSignal::Received() {
    return 0;
}

void QuitSignal::Clear() {}

void QuitSignal::SetLastResort(std::function<void()> /*lastResort*/) {}

} // namespace rs
