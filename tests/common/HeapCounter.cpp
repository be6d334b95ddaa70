/*
 * Puts the global operator new and delete on top of malloc and free, with a call to Count ahead of
 * each allocation. While the counting flag is on, Count raises one atomic total shared by the
 * threads and, if a trace descriptor is set, has Trace print the caller's stack. Reset clears only
 * the total, so a measurement resets, switches counting on, runs, switches it off and reads.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<int> gTraceFd{-1};
// Stops recursion: an operator new call made during a backtrace is still counted but starts no
// second trace. Per thread, so one thread's trace does not silence another's.
thread_local bool tTracing = false;

void Trace() {
    const int fd = gTraceFd.load(std::memory_order_relaxed);
    if (fd >= 0 && !tTracing) {
        tTracing = true;
        void* frames[24];
        const int depth = backtrace(frames, 24);
        // Writes straight to the descriptor, whereas backtrace_symbols would malloc its result.
        backtrace_symbols_fd(frames, depth, fd);
        static const char kEnd[] = "--\n";
        (void)!write(fd, kEnd, sizeof kEnd - 1);
        tTracing = false;
    }
}

void Count() {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        Trace();
    }
}

} // namespace

namespace rs::test::heap {
void SetCounting(bool on) {
    gCounting.store(on);
}
bool Counting() {
    return gCounting.load(std::memory_order_relaxed);
}
long Allocations() {
    return gAllocations.load();
}
void Reset() {
    gAllocations.store(0);
}
void TraceTo(int fd) {
    if (fd >= 0) {
        void* frames[1];
        backtrace(frames, 1); // loads the unwinder now, not inside a counted allocation
    }
    gTraceFd.store(fd);
}
} // namespace rs::test::heap

// The replacements below pair malloc with free; GCC cannot see that and warns at inlined deletes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    Count();
    // malloc(0) may return null, which would be mistaken for exhausted memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards without counting, so an array counts once.
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    Count();
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 40 bytes at 32 become 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free also releases aligned_alloc blocks, so the alignment goes unused.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
