#pragma once

// Internal to the physics module (Bullet types).
#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

namespace rs {

// A level's ground slab (a wide, thin static box) as the plane of its top face, bounded by the box:
// the broadphase, bounds and ray casts see the box's extent, and bodies touch the plane only while
// their centre is above the slab's top rectangle. Standing bodies then meet a plane (one support
// point) instead of running GJK against a box every step; past the slab's edge they fall as before.
class GroundPlaneShape : public btStaticPlaneShape {
public:
    explicit GroundPlaneShape(const btVector3& halfExtents);

    const btVector3& halfExtents() const { return halfExtents_; }
    // True when a body centred at `localCentre` (in the slab's frame) stands over the slab.
    bool Covers(const btVector3& localCentre) const;

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    const char* getName() const override { return "GROUNDPLANE"; }

    // Slabs this wide and this flat become ground planes.
    static bool IsGroundSlab(float sizeX, float sizeY, float sizeZ);

private:
    btVector3 halfExtents_;
};

// Bullet's convex–plane contact, limited to bodies over the slab (see GroundPlaneShape). Registered
// for every convex shape against STATIC_PLANE_PROXYTYPE; a plain plane is handled as usual.
class GroundContactAlgorithm : public btConvexPlaneCollisionAlgorithm {
public:
    GroundContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                           bool swapped);
    ~GroundContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_;
    bool swapped_;
    // The plane's shape as found when the pair was made (a pair ends when a shape changes), so that
    // the contact of every step needs no cast; null for a plain plane.
    const btCollisionShape* planeShape_;
    const GroundPlaneShape* ground_;
};

} // namespace rs
