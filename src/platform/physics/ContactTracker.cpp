/*
 * Compares each step's touching pairs with the keys kept from the step before and reports the
 * differences as events. Update orders and deduplicates the contacts, splits them into triggers
 * and solids, and lets Diff merge each group with its stored keys. Those stored lists must stay
 * sorted, because both the merge and the binary search in IsTouching depend on it.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

namespace rs {

namespace {
uint32_t Low(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}
uint32_t High(uint64_t key) {
    return static_cast<uint32_t>(key & 0xffffffffu);
}
} // namespace

uint64_t ContactTracker::Key(uint32_t a, uint32_t b) {
    const uint32_t lo = std::min(a, b);
    const uint32_t hi = std::max(a, b);
    // The smaller id goes in the upper half, so comparing keys compares pairs by first id, then
    // second: ids 7 and 3 give (3 << 32) | 7 in either order.
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

void ContactTracker::Update(std::vector<Contact>& contacts, std::vector<PhysicsEvent>& events) {
    for (Contact& c : contacts) {
        // Exchanging the ids changes which side is the receiver, so both vectors must be negated
        // to keep their meaning.
        if (c.a > c.b) {
            std::swap(c.a, c.b);
            c.normal = -c.normal;
            c.relativeVelocity = -c.relativeVelocity;
        }
    }
    // Sorted by pair, the first occurrence of a pair first (a stable order without a stable sort's
    // temporary buffer).
    order_.clear();
    for (size_t i = 0; i < contacts.size(); ++i) {
        order_.emplace_back(Key(contacts[i].a, contacts[i].b), static_cast<uint32_t>(i));
    }
    // Equal keys fall back to the contact index, which puts the earliest occurrence first for the
    // loop below to keep.
    std::sort(order_.begin(), order_.end());
    sorted_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        if (i == 0 || order_[i].first != order_[i - 1].first) {
            sorted_.push_back(contacts[order_[i].second]);
        }
    }
    // Hands the caller the sorted, unique contacts and keeps the old buffer as storage for the
    // next step.
    std::swap(contacts, sorted_);

    // Events already in the list stay where they are; only those appended from here on are sorted.
    const size_t first = events.size();
    currentTriggers_.clear();
    currentSolids_.clear();
    for (const Contact& c : contacts) {
        (c.trigger ? currentTriggers_ : currentSolids_).push_back(c);
    }
    Diff(currentTriggers_, true, triggers_, events);
    Diff(currentSolids_, false, solids_, events);
    // One event at most per pair, so the order by pair is total.
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
              [](const PhysicsEvent& l, const PhysicsEvent& r) {
                  return Key(l.userA, l.userB) < Key(r.userA, r.userB);
              });
}

// Walks two sorted lists side by side. For triggers, previous {(1,2), (1,4)} and current {(1,2),
// (3,5)} give Stay for (1,2), Exit for (1,4) and Enter for (3,5).
void ContactTracker::Diff(const std::vector<Contact>& current, bool trigger, std::vector<uint64_t>& previous,
                          std::vector<PhysicsEvent>& events) {
    std::vector<uint64_t>& keys = keys_;
    keys.clear();
    size_t p = 0;
    for (const Contact& c : current) {
        const uint64_t key = Key(c.a, c.b);
        keys.push_back(key);
        // Stored keys smaller than the current one have no match in this step, so those pairs have
        // ended.
        while (p < previous.size() && previous[p] < key) {
            if (trigger) {
                events.push_back({PhysicsEventType::TriggerExit, Low(previous[p]), High(previous[p])});
            }
            ++p;
        }
        const bool wasTouching = p < previous.size() && previous[p] == key;
        if (wasTouching) {
            ++p;
            if (trigger) {
                events.push_back({PhysicsEventType::TriggerStay, c.a, c.b});
            }
            continue;
        }
        PhysicsEvent e{trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionEnter, c.a, c.b};
        if (!trigger) {
            e.point = c.point;
            e.normal = c.normal;
            e.relativeVelocity = c.relativeVelocity;
        }
        events.push_back(e);
    }
    // Whatever is left sorts after the last current pair and has ended too; solid pairs end
    // without an event.
    for (; trigger && p < previous.size(); ++p) {
        events.push_back({PhysicsEventType::TriggerExit, Low(previous[p]), High(previous[p])});
    }
    // The current keys become the previous ones, and the old vector is reused as scratch space.
    std::swap(previous, keys);
}

void ContactTracker::Remove(uint32_t userId, std::vector<PhysicsEvent>& events) {
    const auto involves = [userId](uint64_t key) { return Low(key) == userId || High(key) == userId; };
    for (uint64_t key : triggers_) {
        if (involves(key)) {
            PhysicsEvent e{PhysicsEventType::TriggerExit, Low(key), High(key)};
            e.endedByRemoval = true;
            events.push_back(e);
        }
    }
    // Erasing keeps the remaining keys in order, so the lists stay sorted. With the pairs gone,
    // the next Update cannot report their exit a second time.
    std::erase_if(triggers_, involves);
    std::erase_if(solids_, involves);
}

bool ContactTracker::IsTouching(uint32_t a, uint32_t b) const {
    const uint64_t key = Key(a, b);
    return std::binary_search(triggers_.begin(), triggers_.end(), key) ||
           std::binary_search(solids_.begin(), solids_.end(), key);
}

void ContactTracker::Clear() {
    triggers_.clear();
    solids_.clear();
}

} // namespace rs
