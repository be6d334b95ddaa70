#pragma once

// Internal to the physics module.
#include <cstddef>

namespace rs {

// Bullet's heap through kept blocks. Bullet allocates with malloc through its aligned allocator, and a
// battle asks it for a broadphase proxy and a tree node every time a body enters the world again (a
// shot flying again, a bot made kinematic again): dozens of mallocs a frame for blocks that were freed
// a moment before. The pool keeps freed blocks on a list per size and hands them out again, so that a
// steady battle takes nothing new from the heap; large blocks (Bullet's arrays) are kept the same way
// by size class. Installed process-wide before the first Bullet allocation (with the physics module's
// static objects) and never uninstalled: every block Bullet frees went through it. Under the address
// sanitizer the pool passes every block straight to malloc and free, so that it still sees Bullet's
// use of freed memory.
class BulletBlockPool {
public:
    // Bullet's allocations since the program started, and how many of them the pool took from the
    // heap (the rest came from blocks freed before). Counted on every thread.
    static long Requests();
    static long HeapBlocks();

    // Installs the pool as Bullet's allocator (done once by the physics module; later calls do nothing).
    static void Install();

private:
    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

} // namespace rs
