#pragma once

#include "platform/core/Math.h"
#include "platform/physics/PhysicsEvent.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace rs {

// Turns the touching pairs of each step into Enter / Stay / Exit events by comparing them with the
// pairs of the previous step. Trigger pairs give TriggerEnter, TriggerStay (every step) and
// TriggerExit; solid pairs give CollisionEnter only. Events come out sorted by (userA, userB).
class ContactTracker {
public:
    struct Contact {
        uint32_t a = 0; // any order; the tracker orders the pair
        uint32_t b = 0;
        bool trigger = false;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};           // on b, pointing towards a
        Vec3 relativeVelocity{0.0f}; // velocity of a minus velocity of b
    };

    // `contacts` may hold a pair several times; the first occurrence wins. It is reordered.
    void Update(std::vector<Contact>& contacts, std::vector<PhysicsEvent>& events);
    // Forgets every pair of `userId`, appending a TriggerExit flagged endedByRemoval for each live
    // trigger pair.
    void Remove(uint32_t userId, std::vector<PhysicsEvent>& events);
    bool IsTouching(uint32_t a, uint32_t b) const;
    // Pairs touching after the last Update (trigger and solid).
    size_t TouchingCount() const { return triggers_.size() + solids_.size(); }
    void Clear();

private:
    static uint64_t Key(uint32_t a, uint32_t b);
    void Diff(const std::vector<Contact>& current, bool trigger, std::vector<uint64_t>& previous,
              std::vector<PhysicsEvent>& events);

    std::vector<uint64_t> triggers_; // sorted keys of the previous step
    std::vector<uint64_t> solids_;
    // Storage reused from step to step, so a steady step allocates nothing.
    std::vector<Contact> currentTriggers_;
    std::vector<Contact> currentSolids_;
    std::vector<uint64_t> keys_;
    std::vector<std::pair<uint64_t, uint32_t>> order_;
    std::vector<Contact> sorted_;
};

} // namespace rs
