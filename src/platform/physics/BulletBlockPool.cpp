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

// Size classes are powers of two from 64 bytes to 64 KiB (header included); the lists keep only what
// Bullet freed. Larger blocks (a level's mesh trees, the arrays of a huge world) go back to the heap,
// so that a level's memory is not held after it.
constexpr std::size_t kSmallestShift = 6;
constexpr std::size_t kClasses = 11;
constexpr std::uint32_t kNotKept = kClasses;

std::size_t ClassOf(std::size_t total) {
    std::size_t sizeClass = 0;
    while ((std::size_t{1} << (kSmallestShift + sizeClass)) < total) {
        ++sizeClass;
    }
    return sizeClass;
}

struct FreeBlock {
    FreeBlock* next;
};

std::mutex gMutex;
std::array<FreeBlock*, kClasses> gFree{};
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
    const std::size_t sizeClass = ClassOf(size + kHeader);
    if (sizeClass >= kClasses) {
        gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
        auto* header = static_cast<Header*>(std::malloc(size + kHeader));
        if (header == nullptr) {
            return nullptr;
        }
        header->sizeClass = kNotKept;
        return reinterpret_cast<unsigned char*>(header) + kHeader;
    }
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        if (FreeBlock* block = gFree[sizeClass]) {
            gFree[sizeClass] = block->next;
            return block;
        }
    }
    gHeapBlocks.fetch_add(1, std::memory_order_relaxed);
    auto* header = static_cast<Header*>(std::malloc(std::size_t{1} << (kSmallestShift + sizeClass)));
    if (header == nullptr) {
        return nullptr;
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
