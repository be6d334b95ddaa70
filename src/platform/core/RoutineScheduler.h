#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <vector>

namespace rs {

class Component;

using RoutineId = uint64_t;

// Runs the routines of all components. Owned by the World; resumed at fixed points of the frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    void StopAllForObject(const void* gameObject);

    // The frame and clock that new waits count from (call at the start of each frame and again once
    // the frame's time has advanced).
    void SetFrame(uint64_t frameIndex) { currentFrame_ = frameIndex; }
    void SetStep(uint64_t stepIndex) { currentStep_ = stepIndex; }
    void SetClock(double gameTime, double realTime) {
        gameTime_ = gameTime;
        realTime_ = realTime;
    }
    // Resume what waits for a physics step (stepIndex counts steps since start).
    void ResumeFixedStep(uint64_t stepIndex);
    // Resume what waits for a frame or whose game / real time has come.
    void ResumeFrame(uint64_t frameIndex, double gameTime, double realTime);

    size_t Count() const;

    // Called by the awaitables.
    static void RegisterWait(std::coroutine_handle<> h, WaitKind kind, double seconds);

private:
    struct Entry {
        RoutineId id = 0;
        ObjectHandle owner;
        const void* ownerObject = nullptr;
        Routine root;
        std::coroutine_handle<> resumePoint;
        WaitKind wait = WaitKind::None;
        double wakeTime = 0.0;
        uint64_t registeredStep = 0;
        uint64_t registeredFrame = 0;
        bool stopped = false;
    };
    void Resume(Entry& entry);
    // A due routine whose owner is gone stops instead of running.
    void ResumeIfOwnerLives(Entry& entry);
    void Compact();

    std::vector<Entry*> entries_;
    std::vector<Entry*> spareEntries_; // finished entries, for the next routines started
    RoutineId nextId_ = 1;
    uint64_t currentFrame_ = 0;
    uint64_t currentStep_ = 0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    int resumeDepth_ = 0;
};

} // namespace rs
