#pragma once

#include <cstddef>
#include <functional>

namespace rs {

// Per-item work spread over worker threads (Intel TBB). Results never depend on the thread count:
// each item touches only its own state, and whatever is shared is applied afterwards in item order
// on the calling thread. One thread (the default) runs every loop inline on the calling thread.
// The count comes from SetThreadCount, else from the environment variable RS_THREADS.
class Parallel {
public:
    static int ThreadCount();
    // 1 or more; values above the machine's cores are allowed (and capped by TBB).
    static void SetThreadCount(int threads);
    // Calls fn(i) for every i in [0, count), in chunks of at least `grain` items.
    static void For(size_t count, size_t grain, const std::function<void(size_t)>& fn);
};

} // namespace rs
