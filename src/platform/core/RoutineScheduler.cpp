/*
 * Runs coroutines from a list of entries, one for each started routine, and recycles both the
 * entries and the coroutine frames. Resume points a global at a local request and runs the
 * coroutine; an awaitable fills that request through RegisterWait, and Resume copies it to the
 * entry as the next wake condition. ResumeFixedStep and ResumeFrame pick the entries that are due.
 * Stopping only sets a flag, and Compact frees the frames later, when no routine is running. New
 * waits count from the frame, step and clock last set, so set those before resuming.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace rs {
namespace {

struct WaitRequest {
    std::coroutine_handle<> handle;
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
};

// The request of the coroutine being resumed right now (single main thread).
WaitRequest* g_pendingWait = nullptr;

} // namespace

namespace {

// Routine frames by size class (multiples of kFrameStep bytes up to kLargestKept; larger ones come
// from the heap each time), freed ones kept for the next routine of their class.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kLargestKept = 2048;

// One list per size class, 32 in all; what is still spare goes back to the heap when its thread
// ends.
struct FrameSpares {
    std::vector<void*> bySize[kLargestKept / kFrameStep];
    ~FrameSpares() {
        for (std::vector<void*>& frames : bySize) {
            for (void* frame : frames) {
                ::operator delete(frame);
            }
        }
    }
};

std::vector<void*>& SpareFrames(std::size_t size) {
    thread_local FrameSpares spares;
    // Sizes 1 to 64 share list 0 and 65 to 128 list 1. A size of 0 would wrap around, so callers
    // rule it out first.
    return spares.bySize[(size - 1) / kFrameStep];
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (size == 0 || size > kLargestKept) {
        return ::operator new(size);
    }
    std::vector<void*>& spares = SpareFrames(size);
    if (!spares.empty()) {
        void* frame = spares.back();
        spares.pop_back();
        return frame;
    }
    // Rounded up to the full class size, since the block may later serve a larger routine of the
    // same class: 70 and 120 bytes both get 128.
    return ::operator new((size + kFrameStep - 1) / kFrameStep * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (size == 0 || size > kLargestKept) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& spares = SpareFrames(size);
    try {
        // Growing the list can throw, and this operator is noexcept, so a frame that cannot be
        // kept goes to the heap instead.
        spares.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

// The exception ends here. The coroutine then reaches its final suspend, so a routine awaiting
// this one carries on as if it had finished normally.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::RegisterWait(h, WaitKind::GameTime, seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::RegisterWait(h, WaitKind::RealTime, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::RegisterWait(h, WaitKind::Frame, 0.0);
}
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::RegisterWait(h, WaitKind::FixedStep, 0.0);
}

void RoutineScheduler::RegisterWait(std::coroutine_handle<> h, WaitKind kind, double seconds) {
    if (!g_pendingWait) {
        Log::Error("a routine waited outside Component::StartRoutine; it will never resume");
        return;
    }
    *g_pendingWait = WaitRequest{h, kind, seconds};
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (Entry* entry : entries_) {
        delete entry;
    }
    for (Entry* entry : spareEntries_) {
        delete entry;
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) {
        // Real ids start at 1, so 0 means nothing was started.
        return 0;
    }
    Entry* entry = nullptr;
    if (!spareEntries_.empty()) {
        entry = spareEntries_.back();
        spareEntries_.pop_back();
        *entry = Entry{};
    } else {
        entry = new Entry;
    }
    entry->id = nextId_++;
    entry->owner = owner.Handle();
    entry->ownerObject = &owner.gameObject();
    entry->resumePoint = routine.Handle();
    entry->root = std::move(routine);
    entry->registeredFrame = currentFrame_;
    entry->registeredStep = currentStep_;
    entries_.push_back(entry);
    const RoutineId id = entry->id;
    // Runs the routine to its first wait before Start returns. One that finishes at once is only
    // marked stopped; its entry stays in the list until the next Compact.
    Resume(*entry);
    return id;
}

void RoutineScheduler::Resume(Entry& entry) {
    WaitRequest request;
    // Saved and put back because a running routine may start another, whose Resume nests inside
    // this one and needs a request of its own.
    WaitRequest* previous = g_pendingWait;
    g_pendingWait = &request;
    ++resumeDepth_;
    entry.wait = WaitKind::None;
    entry.resumePoint.resume();
    --resumeDepth_;
    g_pendingWait = previous;
    if (entry.root.Done() || !request.handle) {
        // Finished, or suspended on something that is not ours: either way it is over.
        entry.stopped = true;
        return;
    }
    // This may be the handle of a nested routine rather than of root. When the nested one ends,
    // its final awaiter passes control straight to the routine awaiting it.
    entry.resumePoint = request.handle;
    entry.wait = request.kind;
    entry.registeredFrame = currentFrame_;
    entry.registeredStep = currentStep_;
    if (request.kind == WaitKind::GameTime) {
        // Counted from the clock last set: at 10.0, a wait of 1.5 ends in the first later frame
        // whose game time is at least 11.5.
        entry.wakeTime = gameTime_ + request.seconds;
    } else if (request.kind == WaitKind::RealTime) {
        entry.wakeTime = realTime_ + request.seconds;
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry* entry : entries_) {
        if (entry->id == id) {
            // Only marked, because the routine may be the one running now, and its frame must not
            // be destroyed under it.
            entry->stopped = true;
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    const ObjectHandle handle = owner.Handle();
    for (Entry* entry : entries_) {
        if (entry->owner == handle) {
            entry->stopped = true;
        }
    }
}

void RoutineScheduler::StopAllForObject(const void* gameObject) {
    for (Entry* entry : entries_) {
        if (entry->ownerObject == gameObject) {
            entry->stopped = true;
        }
    }
}

void RoutineScheduler::ResumeIfOwnerLives(Entry& entry) {
    if (!Object::Resolve(entry.owner)) {
        entry.stopped = true;
        return;
    }
    Resume(entry);
}

void RoutineScheduler::ResumeFixedStep(uint64_t stepIndex) {
    // Index loop: resumed routines may start new ones, which are appended.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Entries are held by pointer, so this reference stays good when a routine started
        // meanwhile makes the vector grow.
        Entry& entry = *entries_[i];
        // A wait registered in step 7 is not due at stepIndex 7, only from 8 on, so a routine
        // cannot run twice in one step.
        if (entry.stopped || entry.wait != WaitKind::FixedStep || entry.registeredStep >= stepIndex) {
            continue;
        }
        ResumeIfOwnerLives(entry);
    }
    Compact();
}

void RoutineScheduler::ResumeFrame(uint64_t frameIndex, double gameTime, double realTime) {
    // Counted before the loop, so routines started during it are left for a later call.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.stopped) {
            continue;
        }
        bool due = false;
        switch (entry.wait) {
        case WaitKind::Frame:
            due = entry.registeredFrame < frameIndex;
            break;
        case WaitKind::GameTime:
            // The frame test holds even a wait of zero seconds until a later frame.
            due = gameTime >= entry.wakeTime && entry.registeredFrame < frameIndex;
            break;
        case WaitKind::RealTime:
            due = realTime >= entry.wakeTime && entry.registeredFrame < frameIndex;
            break;
        default:
            break;
        }
        if (!due) {
            continue;
        }
        ResumeIfOwnerLives(entry);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // An outer loop may still be walking the list, and a stopped routine may still be on the call
    // stack.
    if (resumeDepth_ > 0) {
        return;
    }
    auto it = std::remove_if(entries_.begin(), entries_.end(), [this](Entry* entry) {
        if (entry->stopped) {
            entry->root = Routine{}; // destroys the coroutine frames
            spareEntries_.push_back(entry);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry* e) { return !e->stopped; }));
}

} // namespace rs
