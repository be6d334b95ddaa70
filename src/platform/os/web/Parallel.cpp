#include "platform/core/Parallel.h"

// The browser build has no worker pool (a page's threads need cross-origin isolation that a plain
// static server and a home-screen copy cannot promise): there is always one thread and every loop
// runs inline on it, as with one thread on the desktop, so results are the same.

namespace rs {

int Parallel::ThreadCount() {
    return 1;
}

void Parallel::SetThreadCount(int /*threads*/) {}

void Parallel::For(size_t count, size_t /*grain*/, const std::function<void(size_t)>& fn) {
    for (size_t i = 0; i < count; ++i) {
        fn(i);
    }
}

} // namespace rs
