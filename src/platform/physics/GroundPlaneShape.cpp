/*
 * Replaces a wide, flat box with a plane for contacts while keeping the box's limits. IsGroundSlab
 * decides which sizes qualify, and GroundPlaneShape supplies bounded extents and a two-triangle
 * top face. CreateFunc makes one GroundContactAlgorithm with its own manifold for a pair, and each
 * processCollision asks Covers before letting Bullet's convex–plane test add contacts.
 */
#include "platform/physics/GroundPlaneShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>

namespace rs {

namespace {
// At least this wide on both sides, and at least this many times wider than thick.
constexpr float kMinGroundWidth = 20.0f;
constexpr float kMinGroundAspect = 8.0f;
} // namespace

// The local origin is the box's centre, so the plane with normal +y lies half the thickness above
// it, on the top face.
GroundPlaneShape::GroundPlaneShape(const btVector3& halfExtents)
    : btStaticPlaneShape(btVector3(0, 1, 0), halfExtents.y()), halfExtents_(halfExtents) {}

// The narrower side decides. A 40 × 1 × 30 slab passes, as 30 is at least 20 and at least 8 × 1;
// at thickness 4 it fails, because 32 would be needed.
bool GroundPlaneShape::IsGroundSlab(float sizeX, float sizeY, float sizeZ) {
    const float width = std::min(sizeX, sizeZ);
    return width >= kMinGroundWidth && sizeY > 0.0f && width >= kMinGroundAspect * sizeY;
}

// The lower limit is the bottom face, not the top, so a body whose centre has sunk into the slab
// is still pushed up. A plane is solid all the way down, so without this limit a body beneath the
// slab would count as deeply buried and be lifted through it.
bool GroundPlaneShape::Covers(const btVector3& localCentre) const {
    return std::abs(localCentre.x()) <= halfExtents_.x() && std::abs(localCentre.z()) <= halfExtents_.z() &&
           localCentre.y() >= -halfExtents_.y();
}

// Bullet's own plane reports a practically endless box, which would pair it with every body in the
// broadphase.
void GroundPlaneShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    btTransformAabb(halfExtents_, btScalar(0), t, aabbMin, aabbMax);
}

void GroundPlaneShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
    // Ray casts and queries meet the top face within the slab only: its two triangles.
    const btVector3& h = halfExtents_;
    // The face has no thickness, so the query box must span its exact height; merely touching an
    // edge still counts.
    if (aabbMin.x() > h.x() || aabbMax.x() < -h.x() || aabbMin.z() > h.z() || aabbMax.z() < -h.z() ||
        aabbMin.y() > h.y() || aabbMax.y() < h.y()) {
        return;
    }
    btVector3 corners[4] = {
        {-h.x(), h.y(), -h.z()}, {-h.x(), h.y(), h.z()}, {h.x(), h.y(), h.z()}, {h.x(), h.y(), -h.z()}};
    // Both triangles share the diagonal from corner 0 to corner 2 and are wound so that their
    // normals point up.
    btVector3 first[3] = {corners[0], corners[1], corners[2]};
    btVector3 second[3] = {corners[2], corners[3], corners[0]};
    callback->processTriangle(first, 0, 0);
    callback->processTriangle(second, 0, 1);
}

// Handing the base class a ready manifold means it does not own one. The last argument, 0, is the
// contact count below which Bullet would run extra perturbed queries, so those never run.
GroundContactAlgorithm::GroundContactAlgorithm(btPersistentManifold* manifold,
                                               const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, bool swapped)
    : btConvexPlaneCollisionAlgorithm(manifold, ci, body0, body1, swapped, 1, 0), manifold_(manifold),
      swapped_(swapped), planeShape_((swapped ? body0 : body1)->getCollisionShape()),
      ground_(dynamic_cast<const GroundPlaneShape*>(planeShape_)) {}

// The base class releases only a manifold it created itself, so this one must go back to the
// dispatcher here.
GroundContactAlgorithm::~GroundContactAlgorithm() {
    if (manifold_ != nullptr) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

void GroundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* plane = swapped_ ? body0 : body1;
    const btCollisionShape* shape = plane->getCollisionShape();
    // The cached cast holds only for the shape seen at construction; a different one is cast
    // again. Null means a plain plane, which skips the edge test.
    const auto* ground =
        shape == planeShape_ ? ground_ : dynamic_cast<const GroundPlaneShape*>(plane->getCollisionShape());
    if (ground != nullptr) {
        // Taking the centre into the slab's frame lets Covers work for a moved or rotated slab.
        const btVector3 local = plane->getWorldTransform().invXform(convex->getWorldTransform().getOrigin());
        if (!ground->Covers(local)) {
            // Off the slab: no contact (the body falls past the edge).
            manifold_->clearManifold();
            return;
        }
    }
    btConvexPlaneCollisionAlgorithm::processCollision(body0, body1, info, result);
    // Bullet refreshes only the manifolds its algorithm made itself; this one is ours.
    if (manifold_->getNumContacts() > 0) {
        result->refreshContactPoints();
    }
}

// The base class lists only a manifold it owns, so without this override the pair's contacts would
// be missing from the list.
void GroundContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ != nullptr) {
        manifolds.push_back(manifold_);
    }
}

btCollisionAlgorithm*
GroundContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                             const btCollisionObjectWrapper* body0,
                                                             const btCollisionObjectWrapper* body1) {
    // Convex first, as Bullet's own convex–plane algorithm orders its manifold.
    const btCollisionObjectWrapper* convex = m_swapped ? body1 : body0;
    const btCollisionObjectWrapper* plane = m_swapped ? body0 : body1;
    btPersistentManifold* manifold =
        ci.m_dispatcher1->getNewManifold(convex->getCollisionObject(), plane->getCollisionObject());
    // The memory comes from the dispatcher, which also takes it back, so the object is built in
    // place and must not be deleted.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(GroundContactAlgorithm));
    return new (memory) GroundContactAlgorithm(manifold, ci, body0, body1, m_swapped);
}

} // namespace rs
