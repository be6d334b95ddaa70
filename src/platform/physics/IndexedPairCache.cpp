/*
 * Extends Bullet's hashed pair cache with a list of partners for each body, so that finding one
 * body's pairs does not mean walking the whole table. The add and remove overrides let the base
 * class do the work, then update the lists on both sides if the pair count changed. A pair must
 * therefore appear in both partners' lists or in neither.
 */
#include "platform/physics/IndexedPairCache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <algorithm>

namespace rs {

namespace {
constexpr size_t kFirstCapacity = 16;
} // namespace

std::vector<btBroadphaseProxy*>& IndexedPairCache::Partners(const btBroadphaseProxy* proxy) {
    // The list is picked by the collision object's user index, so that index must not change while
    // the body has pairs.
    const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    const size_t index = slot >= 0 ? static_cast<size_t>(slot) : 0;
    if (index >= partners_.size()) {
        // Growing can move the lists, so a reference from an earlier call may no longer be valid
        // afterwards.
        partners_.resize(index + 1);
    }
    return partners_[index];
}

const std::vector<btBroadphaseProxy*>& IndexedPairCache::PartnersOf(const btBroadphaseProxy* proxy) {
    return Partners(proxy);
}

void IndexedPairCache::Link(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const auto add = [](std::vector<btBroadphaseProxy*>& list, btBroadphaseProxy* other) {
        if (list.capacity() == 0) {
            list.reserve(kFirstCapacity); // a body's first pair: room for a crowd around it
        }
        list.push_back(other);
    };
    add(Partners(a), b);
    add(Partners(b), a);
}

void IndexedPairCache::Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    // From the back: the pairs that end soonest (shots') are the newest.
    const auto drop = [](std::vector<btBroadphaseProxy*>& list, btBroadphaseProxy* other) {
        // The found entry is overwritten by the last one, which avoids shifting but loses the
        // order: dropping B from A, B, C, D leaves A, D, C.
        const auto it = std::find(list.rbegin(), list.rend(), other);
        if (it != list.rend()) {
            *it = list.back();
            list.pop_back();
        }
    };
    drop(Partners(a), b);
    drop(Partners(b), a);
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    // Called for every overlap the broadphase finds, new or known: only a new pair changes the count.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // An unchanged count means the pair was already known or was filtered out, and linking it
    // would leave a duplicate or stray entry.
    if (getNumOverlappingPairs() != before) {
        Link(proxy0, proxy1);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // The lists are touched only if the table really held the pair.
    if (getNumOverlappingPairs() != before) {
        Unlink(proxy0, proxy1);
    }
    return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    scratch_ = Partners(proxy); // removing shortens the list being walked
    for (btBroadphaseProxy* other : scratch_) {
        // Goes through the override, so each removal also takes the proxy out of its partner's
        // list.
        removeOverlappingPair(proxy, other, dispatcher);
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Cleaning frees a pair's collision algorithm but leaves the pair in place, so the list can be
    // walked directly without a copy.
    for (btBroadphaseProxy* other : Partners(proxy)) {
        if (btBroadphasePair* pair = findPair(proxy, other)) {
            cleanOverlappingPair(*pair, dispatcher);
        }
    }
}

} // namespace rs
