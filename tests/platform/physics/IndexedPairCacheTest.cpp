#include "platform/physics/IndexedPairCache.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <array>
#include <gtest/gtest.h>

namespace rs {
namespace {

// Five boxes in a row, each overlapping its neighbours; bodies leave and come back in the middle of
// the crowd. The pairs of a leaving body go, the others stay, and each body's list names exactly the
// bodies it has a pair with.
TEST(IndexedPairCache, ABodyLeavingDropsExactlyItsOwnPairs) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    IndexedPairCache cache;
    btDbvtBroadphase broadphase(&cache);
    std::array<btCollisionObject, 5> objects;
    std::array<btBroadphaseProxy*, 5> proxies{};
    const auto add = [&](int i) {
        objects[i].setUserIndex(i);
        const btVector3 centre(static_cast<btScalar>(i) * 1.5f, 0, 0);
        proxies[i] = broadphase.createProxy(centre - btVector3(1, 1, 1), centre + btVector3(1, 1, 1),
                                            BOX_SHAPE_PROXYTYPE, &objects[i], 1, 1, &dispatcher);
        broadphase.calculateOverlappingPairs(&dispatcher);
    };
    const auto consistent = [&] {
        int listed = 0;
        for (int i = 0; i < 5; ++i) {
            if (proxies[i] == nullptr) {
                continue;
            }
            for (btBroadphaseProxy* other : cache.PartnersOf(proxies[i])) {
                EXPECT_NE(cache.findPair(proxies[i], other), nullptr) << i;
                ++listed;
            }
        }
        EXPECT_EQ(listed, 2 * cache.getNumOverlappingPairs());
    };
    for (int i = 0; i < 5; ++i) {
        add(i);
    }
    EXPECT_EQ(cache.getNumOverlappingPairs(), 4); // 0-1, 1-2, 2-3, 3-4
    consistent();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        cache.cleanProxyFromPairs(proxies[2], &dispatcher);
        broadphase.destroyProxy(proxies[2], &dispatcher);
        proxies[2] = nullptr;
        EXPECT_EQ(cache.getNumOverlappingPairs(), 2);
        consistent();
        add(2);
        EXPECT_EQ(cache.getNumOverlappingPairs(), 4);
        consistent();
    }
    for (btBroadphaseProxy*& proxy : proxies) {
        broadphase.destroyProxy(proxy, &dispatcher);
        proxy = nullptr;
    }
    EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
}

} // namespace
} // namespace rs
