#include "platform/physics/BulletBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace rs {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

// Every block starts with a header that names its size class; the caller's memory follows it, aligned
// as malloc aligns (Bullet's aligned allocator aligns within it).
struct alignas(std::max_align_t) Header {
    std::uint32_t sizeClass;
};
constexpr std::size_t kHeader = sizeof(Header);

// Size classes (header included): every 16 bytes up to 1 KiB, carved one after another from 64 KiB
// slabs (a tree's nodes and proxies lie together as malloc would put them), then powers of two up to
// 64 KiB, each its own malloc. The lists keep only what Bullet freed. Larger blocks (a level's mesh
// trees, the arrays of a huge world) go back to the heap, so that a level's memory is not held after it.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargestCarved = 1024;
constexpr std::size_t kCarvedClasses = kLargestCarved / kStep;
constexpr std::size_t kSlab = 64 * 1024;
constexpr std::size_t kLargestKept = 64 * 1024;
constexpr std::size_t kClasses = kCarvedClasses + 6; // 2, 4, 8, 16, 32 and 64 KiB
constexpr std::uint32_t kNotKept = kClasses;

std::size_t ClassOf(std::size_t total) {
    if (total <= kLargestCarved) {
        return (total + kStep - 1) / kStep - 1;
    }
    std::size_t sizeClass = kCarvedClasses;
    for (std::size_t bytes = 2 * kLargestCarved; bytes < total; bytes *= 2) {
        ++sizeClass;
    }
    return sizeClass;
}

std::size_t BytesOf(std::size_t sizeClass) {
    return sizeClass < kCarvedClasses ? (sizeClass + 1) * kStep
                                      : 2 * kLargestCarved << (sizeClass - kCarvedClasses);
}

struct FreeBlock {
    FreeBlock* next;
};

std::mutex gMutex;
std::array<FreeBlock*, kClasses> gFree{};
unsigned char* gSlab = nullptr; // the rest of the slab being carved
std::size_t gSlabLeft = 0;
std::atomic<long> gRequests{0};
std::atomic<long> gHeapBlocks{0};
std::atomic<bool> gInstalled{false};

// Bullet's own statics allocate nothing; the pool goes in before any world is made.
[[maybe_unused]] const bool gInstalledWithTheModule = [] {
    BulletBlockPool::Install();
    return true;
}();

} // namespace

long BulletBlockPool::Requests() {
    return gRequests.load(std::memory_order_relaxed);
}

long BulletBlockPool::HeapBlocks() {
    return gHeapBlocks.load(std::memory_order_relaxed);
}

void BulletBlockPool::Install() {
    if (!gInstalled.exchange(true)) {
        btAlignedAllocSetCustom(&BulletBlockPool::Allocate, &BulletBlockPool::Free);
    }
}

void* BulletBlockPool::Allocate(std::size_t size) {
    gRequests.fetch_add(1, std::memory_order_relaxed);
    if (!kKeepBlocks) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        return std::malloc(size);
    }
    const std::size_t total = size + kHeader;
    Header* header = nullptr;
    if (total > kLargestKept) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        header = static_cast<Header*>(std::malloc(total));
        if (header == nullptr) {
            return nullptr;
        }
        header->sizeClass = kNotKept;
        return reinterpret_cast<unsigned char*>(header) + kHeader;
    }
    const std::size_t sizeClass = ClassOf(total);
    const std::size_t bytes = BytesOf(sizeClass);
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        if (FreeBlock* block = gFree[sizeClass]) {
            gFree[sizeClass] = block->next;
            return block;
        }
        if (sizeClass < kCarvedClasses) {
            if (gSlabLeft < bytes) {
                // What is left of the old slab is too small for this class: it stays unused.
                gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
                gSlab = static_cast<unsigned char*>(std::malloc(kSlab));
                gSlabLeft = gSlab != nullptr ? kSlab : 0;
                if (gSlab == nullptr) {
                    return nullptr;
                }
            }
            header = reinterpret_cast<Header*>(gSlab);
            gSlab += bytes;
            gSlabLeft -= bytes;
        }
    }
    if (header == nullptr) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        header = static_cast<Header*>(std::malloc(bytes));
        if (header == nullptr) {
            return nullptr;
        }
    }
    header->sizeClass = static_cast<std::uint32_t>(sizeClass);
    return reinterpret_cast<unsigned char*>(header) + kHeader;
}

void BulletBlockPool::Free(void* memory) {
    if (memory == nullptr) {
        return;
    }
    if (!kKeepBlocks) {
        std::free(memory);
        return;
    }
    auto* header = reinterpret_cast<Header*>(static_cast<unsigned char*>(memory) - kHeader);
    if (header->sizeClass == kNotKept) {
        std::free(header);
        return;
    }
    auto* block = static_cast<FreeBlock*>(memory);
    const std::lock_guard<std::mutex> lock(gMutex);
    block->next = gFree[header->sizeClass];
    gFree[header->sizeClass] = block;
}

} // namespace rs
