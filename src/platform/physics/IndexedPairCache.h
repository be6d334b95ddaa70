#pragma once

// Internal to the physics module (Bullet types).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <vector>

namespace rs {

// Bullet's hashed pair cache that also keeps, for every body, the bodies it has a pair with. Bullet
// removes a body's pairs by walking every pair in the world (twice: once to free the narrow phase's
// state, once to drop the pairs), so each shot leaving a big battle cost as much as the whole
// battle's contacts; here it costs the shot's own few pairs. Bodies are found by the user index of
// their collision object (the physics world's slot), so the lists are kept as slots are reused and a
// steady battle allocates nothing here.
class IndexedPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The proxies `proxy` has a pair with (for tests).
    const std::vector<btBroadphaseProxy*>& PartnersOf(const btBroadphaseProxy* proxy);

private:
    std::vector<btBroadphaseProxy*>& Partners(const btBroadphaseProxy* proxy);
    void Link(btBroadphaseProxy* a, btBroadphaseProxy* b);
    void Unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);

    std::vector<std::vector<btBroadphaseProxy*>> partners_; // by slot
    std::vector<btBroadphaseProxy*> scratch_;
};

} // namespace rs
