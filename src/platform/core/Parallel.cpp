/*
 * Runs a loop body over an index range, either inline or in a task arena that is kept between
 * calls. The thread count is settled on first use, and changing it replaces the arena, so that
 * must not happen while a loop is running.
 */
#include "platform/core/Parallel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace rs {

namespace {

struct Workers {
    int threads = 0; // 0: not read yet
    std::unique_ptr<tbb::task_arena> arena;
};

Workers& State() {
    static Workers workers;
    return workers;
}

} // namespace

int Parallel::ThreadCount() {
    Workers& w = State();
    if (w.threads == 0) {
        const char* env = std::getenv("RS_THREADS");
        const int requested = env != nullptr ? std::atoi(env) : 1;
        // atoi gives 0 for text that is not a number, which ends up as 1 thread.
        SetThreadCount(requested >= 1 ? requested : 1);
    }
    return w.threads;
}

void Parallel::SetThreadCount(int threads) {
    Workers& w = State();
    w.threads = std::max(1, threads);
    w.arena.reset();
    if (w.threads > 1) {
        w.arena = std::make_unique<tbb::task_arena>(w.threads);
    }
}

void Parallel::For(size_t count, size_t grain, const std::function<void(size_t)>& fn) {
    // Calling ThreadCount first also sets up the arena: past this test the count is above 1, so
    // the arena used below exists.
    if (ThreadCount() <= 1 || count <= grain) {
        for (size_t i = 0; i < count; ++i) {
            fn(i);
        }
        return;
    }
    State().arena->execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, count, std::max<size_t>(1, grain)),
                          [&](const tbb::blocked_range<size_t>& range) {
                              for (size_t i = range.begin(); i != range.end(); ++i) {
                                  fn(i);
                              }
                          });
    });
}

} // namespace rs
