/*
 * Implements PhysicsWorld on top of Bullet: it creates, changes, steps and queries collision
 * bodies that callers name by handle or by user id. Bodies sit in reusable slots, and a body's
 * slot number is stored as the Bullet object's user index, so callbacks find their way back to the
 * slot, its group and its order key. Setters check their input, then change the body directly or,
 * where cached pairs depend on the value, take it out and put it back. Step applies the requested
 * moves, runs one Bullet step, collects contacts and passes them to the tracker, which fills the
 * event list. Kinematic continuous triggers live in a separate tree, so rays and sphere queries
 * look there as well as in Bullet's world.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletBlockPool.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/GroundPlaneShape.h"
#include "platform/physics/IndexedPairCache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <algorithm>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace rs {

namespace {

// Upper bound on a ray's length. Raycast refuses only a NaN distance, so an infinite one is
// accepted and shortened to this, which keeps the ray's end point finite.
constexpr float kMaxRayDistance = 100000.0f;
// Contact distance within which a body counts as touching a ground plane (1 mm).
constexpr float kGroundTouch = 0.001f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put slowly sliding bodies to sleep mid-motion.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
// The component order differs: Bullet's constructor takes x, y, z, w while Quat takes w first. The
// identity Quat{1, 0, 0, 0} therefore becomes btQuaternion(0, 0, 0, 1), and the overload of FromBt
// below turns it back.
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat FromBt(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

bool Finite(float f) {
    return std::isfinite(f);
}
bool Finite(const Vec3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
// Says nothing about length: an all-zero quaternion passes. Callers that go on to normalise the
// rotation test its length against 1e-6 as well, since normalising a zero quaternion would divide
// by zero.
bool Finite(const Quat& q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

// Returns false so that a check can log and leave in one statement with return Fail(...).
// Functions that return a handle call it and then return an empty handle themselves.
bool Fail(uint32_t userId, const std::string& what) {
    Log::Error("Physics object " + std::to_string(userId) + ": " + what);
    return false;
}

// Velocity factor per step 1/(1 + drag·dt) expressed as Bullet's damping: v *= (1 − d)^dt.
float DampingFor(float drag, float dt) {
    // Zero or negative drag gives exactly no damping. Otherwise, with drag 1 and dt 0.02, the
    // result is 1 - 1.02^-50, about 0.63; Bullet then multiplies the velocity by 0.37^0.02 in a
    // step, which is 1/1.02 again.
    if (drag <= 0.0f) {
        return 0.0f;
    }
    return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

// Storage behind a triangle mesh shape. Bullet copies neither the vertices nor the indices: the
// array points into both vectors, and the shape points at the array and the edge map. The vectors
// must not change size after the array is made, and the whole struct has to live as long as the
// shape is in use.
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

// Contacts against a mesh's inner edges take the face normal, so bodies glide over the seams
// between triangles instead of bumping on them. Bullet calls it for objects flagged
// CF_CUSTOM_MATERIAL_CALLBACK (our meshes); it leaves contacts with other shapes alone.
bool AdjustMeshEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0,
                           int index0, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    // The mesh may be on either side of the contact, so both orders are tried, each with the part
    // and triangle index of the side taken as the mesh. Bullet's helper returns at once when that
    // side is not a triangle.
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
    btAdjustInternalEdgeContacts(cp, wrap0, wrap1, partId0, index0);
    return false;
}

// A shape together with the data it points into; mesh is null for the other shape types. The data
// sits behind its own pointer, so moving or swapping a BuiltShape leaves the addresses Bullet
// holds unchanged.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshData> mesh;
};

// `ground`: the body is static and solid, so a wide flat box may become a ground plane.
bool BuildShape(uint32_t userId, const ShapeDesc& d, BuiltShape& out, bool ground) {
    // The result is written only at the end of a successful branch, so a failure leaves `out` as
    // it was and the caller can keep the shape it already has. The centre is checked here but
    // applied elsewhere, in ShapeTransform.
    if (!Finite(d.center)) {
        return Fail(userId, "non-finite shape centre");
    }
    switch (d.type) {
    case ShapeType::Box: {
        if (!Finite(d.size) || d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f) {
            return Fail(userId, "box size must be positive and finite");
        }
        // Tested before the ordinary box, and only when the caller allows it. The plane shape
        // takes half extents just as btBoxShape does, so the same description can be built either
        // way and RefitGround can switch between the two later.
        if (ground && GroundPlaneShape::IsGroundSlab(d.size.x, d.size.y, d.size.z)) {
            out.shape = std::make_unique<GroundPlaneShape>(ToBt(d.size * 0.5f));
            return true;
        }
        auto box = std::make_unique<btBoxShape>(ToBt(d.size * 0.5f));
        const float minHalf = std::min({d.size.x, d.size.y, d.size.z}) * 0.5f;
        if (minHalf < box->getMargin() * 2.0f) {
            box->setMargin(minHalf * 0.5f); // thin boxes: keep the margin inside the box
        }
        out.shape = std::move(box);
        return true;
    }
    case ShapeType::Sphere:
        if (!Finite(d.radius) || d.radius <= 0.0f) {
            return Fail(userId, "sphere radius must be positive and finite");
        }
        out.shape = std::make_unique<btSphereShape>(d.radius);
        return true;
    case ShapeType::Capsule:
        // A total height of 2 with radius 0.5 leaves a cylinder of 1. A height of 0.8 with the
        // same radius would leave -0.2, which is raised to 0, so the capsule becomes a sphere of
        // that radius.
        if (!Finite(d.radius) || !Finite(d.height) || d.radius <= 0.0f || d.height <= 0.0f) {
            return Fail(userId, "capsule radius and height must be positive and finite");
        }
        // Bullet's height is the cylinder between the caps.
        out.shape = std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2.0f * d.radius));
        return true;
    case ShapeType::Mesh: {
        if (d.indices.size() < 3 || d.indices.size() % 3 != 0) {
            return Fail(userId, "mesh needs at least one triangle (indices in threes)");
        }
        // Filled completely before anything is put into `out`: a bad vertex or index returns early
        // and the unique_ptr frees the partial copy.
        auto mesh = std::make_unique<MeshData>();
        mesh->vertices.reserve(d.vertices.size() * 3);
        for (const Vec3& v : d.vertices) {
            if (!Finite(v)) {
                return Fail(userId, "non-finite mesh vertex");
            }
            mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
        }
        mesh->indices.reserve(d.indices.size());
        for (uint32_t i : d.indices) {
            // Checked before the cast to int, because Bullet reads the vertex array through these
            // indices without a range check of its own.
            if (i >= d.vertices.size()) {
                return Fail(userId, "mesh index " + std::to_string(i) + " out of range");
            }
            mesh->indices.push_back(static_cast<int>(i));
        }
        // Takes raw pointers into the two vectors, so it has to come after both are full. The
        // strides are three ints per triangle and three btScalars per vertex, matching the tightly
        // packed copies above.
        mesh->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(d.vertices.size()), mesh->vertices.data(),
            static_cast<int>(3 * sizeof(btScalar)));
        auto triangles = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        mesh->edges = std::make_unique<btTriangleInfoMap>();
        // Records for each triangle how it joins its neighbours and attaches the map to the shape.
        // AdjustMeshEdgeContact depends on this map to recognise inner edges.
        btGenerateInternalEdgeInfo(triangles.get(), mesh->edges.get());
        out.shape = std::move(triangles);
        out.mesh = std::move(mesh);
        return true;
    }
    }
    return Fail(userId, "unknown shape type");
}

// Broadphase test: the layer matrix and the groups; a trigger pair needs a dynamic or kinematic side,
// a solid pair a dynamic side.
struct PairFilter : btOverlapFilterCallback {
    // Keeps a reference to the group vector, not a copy, so groups added or changed later are
    // seen. A slot's entry must therefore exist before its body enters a broadphase that uses this
    // filter.
    explicit PairFilter(const std::vector<uint32_t>& groups) : slotGroups(groups) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: each side's layer bit has to be in the other side's mask.
        // One refusal is enough to drop the pair.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const uint32_t g0 = slotGroups[static_cast<size_t>(o0->getUserIndex())];
        // Group 0 means no group, so two bodies that both have 0 may still meet. Two bodies of
        // group 7 never do, whatever their layers say.
        if (g0 != 0 && g0 == slotGroups[static_cast<size_t>(o1->getUserIndex())]) {
            return false;
        }
        const auto dynamic = [](const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); };
        if (dynamic(o0) || dynamic(o1)) {
            return true;
        }
        // Without a dynamic side only a trigger next to a kinematic body can report anything.
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // So a kinematic trigger pairs with a static wall and a static trigger pairs with a
        // kinematic body, but two static objects or a solid kinematic body against a static one
        // are dropped before the narrow phase.
        return trigger && (o0->isKinematicObject() || o1->isKinematicObject());
    }
    const std::vector<uint32_t>& slotGroups;
};

// One-sided on purpose of the query: only the object's own layer bit is held against the caller's
// mask, and the object's collision mask plays no part. An object without contact response is a
// trigger here, because ApplyTuning sets that flag from the trigger setting.
bool PassesQuery(const btBroadphaseProxy* proxy, uint32_t layerMask, bool includeTriggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) {
        return false;
    }
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return includeTriggers || o->hasContactResponse();
}

// Query callbacks test their own group against each proxy's mask by default; ours filter by the
// caller's layer mask instead.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), includeTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesQuery(proxy, layerMask, includeTriggers);
    }
    uint32_t layerMask;
    bool includeTriggers;
};

// Everything a moving trigger's centre passed through, for continuous triggers.
// Every object a fast trigger's ray from its previous position meets, into storage the caller keeps
// from step to step (Bullet's all-hits callback would grow four arrays for every ray).
struct SweepRay : btCollisionWorld::RayResultCallback {
    SweepRay(const btCollisionObject* self, const std::vector<uint32_t>& groups,
             std::vector<const btCollisionObject*>& out)
        : selfObject(self), slotGroups(groups), hits(out) {}
    // Returning the untouched closest fraction keeps the ray at full length, so hits behind the
    // first one are reported too. A mesh may be added more than once when the ray crosses several
    // of its triangles.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool /*normalInWorldSpace*/) override {
        m_collisionObject = result.m_collisionObject;
        hits.push_back(result.m_collisionObject);
        return m_closestHitFraction;
    }
    // Repeats the group and two-way layer rules of PairFilter, because a ray test does not go
    // through the pair filter. It also excludes the trigger itself, whose shape the ray starts or
    // ends in.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const btBroadphaseProxy* own = selfObject->getBroadphaseHandle();
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const uint32_t group = slotGroups[static_cast<size_t>(selfObject->getUserIndex())];
        if (group != 0 && group == slotGroups[static_cast<size_t>(other->getUserIndex())]) {
            return false;
        }
        return proxy->m_clientObject != selfObject &&
               (proxy->m_collisionFilterGroup & own->m_collisionFilterMask) != 0 &&
               (own->m_collisionFilterGroup & proxy->m_collisionFilterMask) != 0;
    }
    const btCollisionObject* selfObject;
    const std::vector<uint32_t>& slotGroups;
    std::vector<const btCollisionObject*>& hits;
};

// Overlap-sphere candidates from the broadphase. The proxy box encloses the shape: wholly outside
// the sphere means no touch, wholly inside means a touch; only boxes crossing the sphere's surface
// are left for the exact test.
struct SphereCandidates : btBroadphaseAabbCallback {
    SphereCandidates(const btVector3& c, float r, uint32_t mask, bool triggers,
                     const std::vector<uint64_t>& keys, std::vector<uint64_t>& inside,
                     std::vector<int>& crossing)
        : centre(c), r2(r * r), layerMask(mask), includeTriggers(triggers), slotKeys(keys), found(inside),
          exact(crossing) {}
    // Returns true in each branch, since the result only tells the tree search to go on. Objects
    // are sorted into two lists: keys of those surely touched go to `found`, slots that need a
    // contact test go to `exact`.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!PassesQuery(proxy, layerMask, includeTriggers)) {
            return true;
        }
        const btVector3& mn = proxy->m_aabbMin;
        const btVector3& mx = proxy->m_aabbMax;
        // Clamping the centre into the box gives the box point nearest to it. For a sphere at the
        // origin and a box from (1, 0, 0) to (2, 1, 1) that is (1, 0, 0), at squared distance 1.
        btVector3 nearest = centre;
        nearest.setMax(mn);
        nearest.setMin(mx);
        if ((nearest - centre).length2() > r2) {
            return true;
        }
        // Per axis the larger distance to the two faces, which together give the farthest corner.
        // For the same box it is (2, 1, 1), squared length 6: with radius 5 the box lies wholly
        // inside (6 <= 25), with radius 2 it crosses the surface (6 > 4) and goes to the exact
        // test.
        btVector3 farthest = centre - mn;
        farthest.setMax(mx - centre);
        const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
        if (farthest.length2() <= r2) {
            found.push_back(slotKeys[static_cast<size_t>(slot)]);
        } else {
            exact.push_back(slot);
        }
        return true;
    }
    btVector3 centre;
    float r2;
    uint32_t layerMask;
    bool includeTriggers;
    const std::vector<uint64_t>& slotKeys;
    std::vector<uint64_t>& found;
    std::vector<int>& exact;
};

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports points of shapes that are near but still apart, with a positive
        // distance. Only a distance of zero or less counts as a touch.
        if (cp.getDistance() <= 0.0f) {
            touching = true;
        }
        return 0.0f;
    }
    bool touching = false;
};

// Bullet's world with a hook right after the narrow phase of its step: the poses of that moment are
// the ones Bullet takes the step's own contacts from.
struct SteppedWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Runs the normal detection first, so the broadphase boxes are up to date and the bodies have
    // not been integrated yet when the hook is called.
    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        if (afterNarrowPhase != nullptr) {
            afterNarrowPhase(hookUser);
        }
    }
    void (*afterNarrowPhase)(void*) = nullptr;
    void* hookUser = nullptr;
};

// The objects of a tree whose boxes meet the box searched for and which the pair filter lets meet
// `own`, as the broadphase would pair them.
struct PairCandidates : btBroadphaseAabbCallback {
    PairCandidates(btBroadphaseProxy* self, const PairFilter& pairFilter,
                   std::vector<const btCollisionObject*>& out)
        : own(self), filter(pairFilter), found(out) {}
    // The const_cast is needed only because Bullet's filter interface takes non-const proxies; the
    // filter merely reads them. The comparison with `own` matters when the swept tree is searched,
    // as the trigger finds itself there.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* other = const_cast<btBroadphaseProxy*>(proxy);
        if (other != own && filter.needBroadphaseCollision(own, other)) {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        return true;
    }
    btBroadphaseProxy* own;
    const PairFilter& filter;
    std::vector<const btCollisionObject*>& found;
};

// A ray through a tree of our own (the swept triggers'), its hits handed to a world query's callback
// as the world's own ray test would hand them.
struct TreeRay : btBroadphaseRayCallback {
    TreeRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
        : result(callback) {
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
        // The two end points must differ, or this would divide by zero; RayTest checks that before
        // it builds a TreeRay.
        btVector3 direction = to - from;
        direction.normalize();
        // The inverse direction and its signs feed the tree's slab test. An axis the ray does not
        // move along gets a huge number instead of a division by zero, and m_lambda_max is the
        // ray's length because the direction is normalised.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = direction.dot(to - from);
    }
    // Works on the same callback the world's ray test has already used, so its closest fraction
    // carries over: a closest-hit ray keeps the nearer result of the two trees. Nothing can beat a
    // hit at fraction 0, which ends the search.
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) {
            return false;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(object->getBroadphaseHandle())) {
            btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                            object->getWorldTransform(), result);
        }
        return true;
    }
    btTransform fromTransform;
    btTransform toTransform;
    btCollisionWorld::RayResultCallback& result;
};

// The deepest contact point a narrow-phase test reports (distance, negative inside).
struct DeepestPoint : btManifoldResult {
    using btManifoldResult::btManifoldResult;
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld,
                         btScalar depth) override {
        // The minimum is kept here as points arrive, so the answer does not depend on which
        // manifold an algorithm writes to or on when that manifold is cleared. With no point
        // reported it stays at the large start value, which reads as not touching.
        deepest = std::min(deepest, depth);
        btManifoldResult::addContactPoint(normalOnBInWorld, pointInWorld, depth);
    }
    btScalar deepest = BT_LARGE_FLOAT;
};

} // namespace

struct PhysicsWorld::Impl {
    // One slot's state. The settings are kept beside the Bullet body because it has to be set up
    // again from them when the shape, motion type or trigger flag changes. A slot outlives its
    // object: after Destroy it stays in the vector with `alive` false until Create takes it again.
    struct Body {
        uint32_t userId = 0;
        // Starts at 1 and goes up on each Destroy, skipping 0 when it wraps, so a handle to an
        // earlier object in this slot no longer matches.
        uint32_t generation = 1;
        uint32_t serial = 0;
        bool alive = false;
        bool inWorld = false;
        BuiltShape shape;
        std::optional<ShapeDesc> box; // a box's description: it may turn into a ground plane and back
        std::unique_ptr<btRigidBody> body;
        Vec3 center{0.0f};
        MotionType motion = MotionType::Static;
        float mass = 1.0f;
        bool useGravity = true;
        FreezeRotation freeze;
        float drag = 0.0f;
        float angularDrag = 0.05f;
        bool trigger = false;
        bool enabled = true;
        bool continuous = false;
        int layer = 0;
        PhysicsMaterial material;
        // Moves asked for since the last step. They are applied and cleared by Step, and only for
        // a body that is in the world, so a request made while the body is disabled waits until it
        // is enabled again.
        std::optional<Vec3> movePosition;
        std::optional<Quat> moveRotation;
        // Where the shape's centre was at the start of the current step. It is read after the step
        // as the start of the ray that looks for what a continuous trigger passed through.
        btVector3 previousCentre{0, 0, 0};
        btVector3 velocityBeforeStep{0, 0, 0};
        // States which tree the body is in now, whereas IsSwept states where its settings would
        // put it. Detach goes by this flag, so the body leaves the tree it actually entered.
        bool swept = false;      // in the swept triggers' tree, not in Bullet's world
        uint32_t sweptIndex = 0; // its place in `swept`
    };

    // Kinematic continuous triggers (the shots in flight) are placed anew every step. In Bullet's
    // world each placement would search the shared tree for new pairs and keep pairs with every
    // neighbour; here they sit in a tree of their own, and each step tests each of them once, with
    // Bullet's narrow phase, against what its box meets in the shared tree (and in its own tree only
    // for layers that meet a swept trigger's).
    static bool IsSwept(const Body& b) {
        return b.trigger && b.continuous && b.motion == MotionType::Kinematic;
    }

    Settings settings;
    // Declaration order matters from here on: the dispatcher points at the configuration and the
    // ground functions, and the world points at the dispatcher, the broadphase and the solver.
    // Each is declared before what uses it, and so is destroyed after it.
    btDefaultCollisionConfiguration configuration;
    GroundContactAlgorithm::CreateFunc groundContact;
    GroundContactAlgorithm::CreateFunc groundSwapped;
    btCollisionDispatcher dispatcher{&configuration};
    IndexedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<uint32_t> slotGroups; // per slot, read by the pair filter
    PairFilter filter{slotGroups};
    // The swept triggers' tree: no pairs are kept (a null cache, searched only on demand).
    btNullPairCache sweptPairs;
    btDbvtBroadphase sweptTree{&sweptPairs};
    std::vector<uint32_t> swept; // slots in the tree
    // How many swept triggers each layer holds, raised in Attach and lowered in Detach. It lets
    // rays and queries skip the second tree when none of its layers can answer.
    std::array<int, CollisionMatrix::kLayerCount> sweptOnLayer{};
    // One scratch manifold for the swept triggers' tests, emptied before and after each pair. It
    // is not obtained from the dispatcher, so CollectContacts does not meet it in the manifold
    // list.
    btPersistentManifold sweptManifold;
    std::vector<const btCollisionObject*> sweptCandidates;
    std::vector<ContactTracker::Contact> sweptContacts;
    ContactTracker tracker;

    std::vector<Body> slots;
    std::vector<uint32_t> freeSlots;
    std::unordered_map<uint32_t, uint32_t> slotByUser;
    uint32_t nextSerial = 1;
    std::vector<PhysicsEvent> events;
    // Events raised between steps, when a body is disabled or destroyed. The next Step moves them
    // into `events` ahead of what that step itself finds.
    std::vector<PhysicsEvent> pendingEvents;
    std::vector<ContactTracker::Contact> contacts;
    // Solid pairs with contact points and their approach velocity (low id minus high id), sorted by
    // pair key; rebuilt every step in storage kept from the step before.
    struct Approach {
        uint64_t key;
        uint32_t order; // first manifold of a pair wins
        Vec3 velocity;
    };
    std::vector<Approach> approach;
    std::vector<Approach> approachNext;
    std::vector<const btCollisionObject*> sweepHits;
    std::vector<uint64_t> slotKeys;  // per slot: creation serial << 32 | user id
    std::vector<uint32_t> boundsLog; // slots whose broadphase box changed since the log began
    uint64_t boundsEpoch = 0;

    // A slot may be logged several times. When the log already holds 65536 entries it is emptied
    // first and the epoch goes up, so the new entry becomes the first of a fresh log and a reader
    // that remembers its old position can tell that the position no longer holds.
    void LogBounds(const Body& b) {
        if (boundsLog.size() >= kBoundsLogLimit) {
            RestartBoundsLog();
        }
        boundsLog.push_back(static_cast<uint32_t>(b.body->getUserIndex()));
    }
    void RestartBoundsLog() {
        boundsLog.clear();
        ++boundsEpoch;
    }
    static constexpr size_t kBoundsLogLimit = 1u << 16;
    // Scratch lists shared by the sphere queries, kept to avoid allocating on each call. Although
    // the queries are const they write here, so two of them must not run at the same time on one
    // world.
    mutable std::vector<int> candidates;
    mutable std::vector<uint64_t> found;

    // The end of every sphere query: the sphere's contact test against each of `candidates`, the
    // ones it touches given in creation order.
    void TouchingCandidates(const btVector3& c, float radius, std::vector<uint32_t>& result);
    // A sphere query whose candidates `gather` hands to the collector (from the broadphase's tree or
    // from a kept list), then the contact test of TouchingCandidates.
    template <class Gather>
    void SphereQuery(const Vec3& centre, float radius, uint32_t layerMask, bool includeTriggers,
                     std::vector<uint32_t>& result, Gather&& gather);

    // Registers the ground plane's contact algorithm for each convex shape type in both orders,
    // since Bullet looks it up by the ordered pair of types. The world receives pointers to the
    // filter and to this Impl, so the object must stay at one address; PhysicsWorld holds it by
    // pointer.
    explicit Impl(const Settings& s) : settings(s) {
        groundSwapped.m_swapped = true;
        for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
            dispatcher.registerCollisionCreateFunc(type, STATIC_PLANE_PROXYTYPE, &groundContact);
            dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, type, &groundSwapped);
        }
        world.setGravity(ToBt(s.gravity));
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.afterNarrowPhase = [](void* self) { static_cast<Impl*>(self)->SweptContacts(); };
        world.hookUser = this;
        sweptTree.m_deferedcollide = true;             // a moved proxy does not search for pairs
        gContactAddedCallback = AdjustMeshEdgeContact; // process-wide; every world sets the same one
    }

    // The slots are declared after the world and so destroyed before it. Without detaching here,
    // Bullet's world would reach freed bodies while cleaning up its own object list. No removal is
    // reported, as nobody will read the events.
    ~Impl() {
        for (Body& b : slots) {
            if (b.alive && b.inWorld) {
                Detach(b, false);
            }
        }
    }

    // Returns null for an empty, out-of-range or outdated handle. If slot 3 was destroyed at
    // generation 1 and reused at generation 2, the handle {3, 1} is refused. The pointer goes into
    // the slots vector, so it must not be kept across a Create, which may move the slots.
    Body* Get(PhysicsHandle h) {
        if (!h.valid() || h.index >= slots.size()) {
            return nullptr;
        }
        Body& b = slots[h.index];
        return b.alive && b.generation == h.generation ? &b : nullptr;
    }
    const Body* Get(PhysicsHandle h) const { return const_cast<Impl*>(this)->Get(h); }

    // Bullet's transform is that of the shape's centre, not of the object. With position (0, 1,
    // 0), centre (1, 0, 0) and a quarter turn about y, the offset turns into (0, 0, -1) and the
    // body is placed at (0, 1, -1). The rotation is normalised here, so callers only have to rule
    // out a zero one.
    btTransform ShapeTransform(const Vec3& position, const Quat& rotation, const Vec3& center) const {
        const Quat r = glm::normalize(rotation);
        return btTransform(ToBt(r), ToBt(position + r * center));
    }

    // Undoes ShapeTransform: the centre offset is rotated as the body is now and taken away. In
    // the example there, (0, 1, -1) minus (0, 0, -1) gives the object's position (0, 1, 0) back.
    Vec3 Position(const Body& b) const {
        const btTransform& t = b.body->getWorldTransform();
        if (b.center == Vec3{0.0f}) {
            return FromBt(t.getOrigin()); // most shapes sit on their origin: no rotation to convert
        }
        return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * b.center;
    }

    // Does nothing for a disabled body or one already in, so callers may call it without checking.
    // The layer becomes a single bit and its row of the matrix the mask; both are copied into the
    // proxy here, which is why a later change of either needs a detach and a new attach.
    void Attach(Body& b) {
        if (b.inWorld || !b.enabled) {
            return;
        }
        const int group = static_cast<int>(1u << b.layer);
        const int mask = static_cast<int>(settings.collisionMatrix.Mask(b.layer));
        b.inWorld = true;
        if (IsSwept(b)) {
            btVector3 low;
            btVector3 high;
            SweptBounds(b, low, high);
            b.body->setBroadphaseHandle(sweptTree.createProxy(low, high, b.shape.shape->getShapeType(),
                                                              b.body.get(), group, mask, &dispatcher));
            // Remembers the place in `swept` so that Detach can remove the entry without a search.
            // The place and the layer count must stay in step with the tree's contents.
            b.swept = true;
            b.sweptIndex = static_cast<uint32_t>(swept.size());
            swept.push_back(static_cast<uint32_t>(b.body->getUserIndex()));
            ++sweptOnLayer[static_cast<size_t>(b.layer)];
            LogBounds(b);
            return;
        }
        world.addRigidBody(b.body.get(), group, mask);
        LogBounds(b);
        if (b.motion == MotionType::Dynamic) {
            // Set after addRigidBody because adding a body may give it the world's gravity. The
            // body is also woken, so one that was asleep when taken out takes its new surroundings
            // into account.
            b.body->setGravity(b.useGravity ? world.getGravity() : btVector3(0, 0, 0));
            b.body->activate(true);
        }
    }

    // `byRemoval` tells a lasting removal from a short one. With true the tracker is told and may
    // add to the pending events; with false, as in Reinsert, its pairs are left alone so that
    // putting a body back does not end its contacts. The layer must still be the one the body was
    // attached with, because its count is lowered here.
    void Detach(Body& b, bool byRemoval) {
        if (!b.inWorld) {
            return;
        }
        if (b.swept) {
            sweptTree.destroyProxy(b.body->getBroadphaseHandle(), &dispatcher);
            b.body->setBroadphaseHandle(nullptr);
            // Removes by moving the last entry into the gap. With swept = {4, 7, 9}, removing slot
            // 4 gives {9, 7} and slot 9 gets index 0. If the body is itself the last entry, it is
            // written over itself and then popped.
            const uint32_t last = swept.back();
            swept[b.sweptIndex] = last;
            slots[last].sweptIndex = b.sweptIndex;
            swept.pop_back();
            --sweptOnLayer[static_cast<size_t>(b.layer)];
            b.swept = false;
        } else {
            world.removeRigidBody(b.body.get());
        }
        b.inWorld = false;
        if (byRemoval) {
            tracker.Remove(b.userId, pendingEvents);
        }
    }

    // The layers that some swept trigger is on.
    uint32_t SweptLayers() const {
        // Two swept triggers on layer 3 and none elsewhere give 1 << 3 = 8. With no swept trigger
        // the result is 0, so a test against it fails for any mask and the second tree is not
        // searched.
        uint32_t layers = 0;
        for (size_t i = 0; i < sweptOnLayer.size(); ++i) {
            layers |= sweptOnLayer[i] > 0 ? 1u << i : 0u;
        }
        return layers;
    }

    // A swept trigger's box, grown as Bullet grows the boxes of its world's objects.
    static void SweptBounds(const Body& b, btVector3& low, btVector3& high) {
        b.shape.shape->getAabb(b.body->getWorldTransform(), low, high);
        const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        low -= grow;
        high += grow;
    }

    // After a teleport or a move: the body's box in its tree, so that queries see the new pose.
    void UpdateBounds(Body& b) {
        // A body outside both trees needs nothing: its box is worked out from its transform when
        // it is attached.
        if (!b.inWorld) {
            return;
        }
        LogBounds(b);
        if (!b.swept) {
            world.updateSingleAabb(b.body.get());
            return;
        }
        btVector3 low;
        btVector3 high;
        SweptBounds(b, low, high);
        sweptTree.setAabb(b.body->getBroadphaseHandle(), low, high, &dispatcher);
    }

    // A ray through the world and, where the callback's layers meet a swept trigger's, the swept
    // triggers' tree.
    void RayTest(const btVector3& from, const btVector3& to, uint32_t layerMask,
                 btCollisionWorld::RayResultCallback& callback) {
        world.rayTest(from, to, callback);
        // The mask only decides whether searching the second tree can be worth it; the callback
        // still judges each object. Equal end points are left out because TreeRay has to normalise
        // the direction between them.
        if ((layerMask & SweptLayers()) != 0 && (to - from).length2() > btScalar(0)) {
            TreeRay ray(from, to, callback);
            sweptTree.rayTest(from, to, ray);
        }
    }

    // Bullet's narrow phase between two objects, as its world would run it for their pair: touching
    // when a point is inside (within kGroundTouch of a ground plane, as CollectContacts counts it).
    bool Touching(const btCollisionObject& a, const btCollisionObject& b) {
        const btCollisionObjectWrapper wrapA(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1,
                                             -1);
        const btCollisionObjectWrapper wrapB(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1,
                                             -1);
        // Points left from the pair before would count towards this one, so the shared manifold
        // starts empty. The thresholds are the smaller of the two sides' values, as they would be
        // for a manifold the dispatcher makes itself.
        sweptManifold.clearManifold();
        sweptManifold.setBodies(&a, &b);
        sweptManifold.setContactBreakingThreshold(
            std::min(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                     b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold)));
        sweptManifold.setContactProcessingThreshold(
            std::min(a.getContactProcessingThreshold(), b.getContactProcessingThreshold()));
        btCollisionAlgorithm* algorithm =
            dispatcher.findAlgorithm(&wrapA, &wrapB, &sweptManifold, BT_CONTACT_POINT_ALGORITHMS);
        if (algorithm == nullptr) {
            return false;
        }
        DeepestPoint result(&wrapA, &wrapB);
        result.setPersistentManifold(&sweptManifold);
        algorithm->processCollision(&wrapA, &wrapB, world.getDispatchInfo(), &result);
        // The algorithm was built in memory from the dispatcher's pool, so it is destroyed by hand
        // and the memory given back there; delete would hand it to the wrong allocator.
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        sweptManifold.clearManifold();
        const bool onGround = a.getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE ||
                              b.getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
        // The comparison is strict: a deepest point at exactly 0 is no touch between ordinary
        // shapes, while next to a ground plane anything closer than 1 mm is.
        return result.deepest < (onGround ? kGroundTouch : 0.0f);
    }

    // The swept triggers' contacts of this step, from the poses Bullet's narrow phase just used.
    void SweptContacts() {
        // Reached through the hook inside stepSimulation; CollectContacts takes the list
        // afterwards. Two swept triggers that touch each find the other, so their pair may be
        // listed twice, once in each order.
        sweptContacts.clear();
        const uint32_t sweptLayers = SweptLayers();
        for (const uint32_t slot : swept) {
            const Body& s = slots[slot];
            btBroadphaseProxy* own = s.body->getBroadphaseHandle();
            sweptCandidates.clear();
            PairCandidates gather(own, filter, sweptCandidates);
            broadphase.aabbTest(own->m_aabbMin, own->m_aabbMax, gather);
            // Swept triggers can meet each other only if this one's mask includes a layer that
            // some swept trigger is on, which spares the search of their own tree in the usual
            // case.
            if ((static_cast<uint32_t>(own->m_collisionFilterMask) & sweptLayers) != 0) {
                sweptTree.aabbTest(own->m_aabbMin, own->m_aabbMax, gather);
            }
            for (const btCollisionObject* other : sweptCandidates) {
                if (dispatcher.needsCollision(s.body.get(), other) && Touching(*s.body, *other)) {
                    ContactTracker::Contact c;
                    c.a = s.userId;
                    c.b = slots[static_cast<size_t>(other->getUserIndex())].userId;
                    c.trigger = true;
                    sweptContacts.push_back(c);
                }
            }
        }
    }

    // Flags, mass and activation for the body's motion type; the body must be out of the world.
    void ApplyMotion(Body& b) {
        btRigidBody& rb = *b.body;
        // Read before the flags are rewritten below. It separates a body that was already dynamic,
        // which keeps its velocity through a change of shape, from one that only now becomes
        // dynamic and must start at rest.
        const bool wasDynamic = !rb.isStaticOrKinematicObject();
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.motion == MotionType::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        rb.setCollisionFlags(flags);
        if (b.motion == MotionType::Dynamic) {
            btVector3 inertia(0, 0, 0);
            // Uses the current shape, so a new shape has to be in place before this is called.
            // SetShape and SetMotionType both swap the shape first for that reason.
            b.shape.shape->calculateLocalInertia(b.mass, inertia);
            rb.setMassProps(b.mass, inertia);
            rb.updateInertiaTensor();
            rb.forceActivationState(ACTIVE_TAG);
            if (!wasDynamic) {
                rb.setLinearVelocity(btVector3(0, 0, 0)); // drop a kinematic body's derived velocity
                rb.setAngularVelocity(btVector3(0, 0, 0));
            }
        } else {
            rb.setMassProps(0.0f, btVector3(0, 0, 0)); // also sets CF_STATIC_OBJECT
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            // A sleeping kinematic body would not derive its velocity from its moves.
            rb.forceActivationState(b.motion == MotionType::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
        rb.setGravity(b.useGravity && b.motion == MotionType::Dynamic ? world.getGravity()
                                                                      : btVector3(0, 0, 0));
        // The flag stops Bullet from putting the world's gravity back on this body when it is
        // added to the world, so the zero gravity set above lasts.
        if (b.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
    }

    void ApplyTuning(Body& b) {
        btRigidBody& rb = *b.body;
        rb.setAngularFactor(
            btVector3(b.freeze.x ? 0.0f : 1.0f, b.freeze.y ? 0.0f : 1.0f, b.freeze.z ? 0.0f : 1.0f));
        // Bullet's damping is a rate per second while our drag is defined per fixed step, so the
        // same drag gives different values for different step lengths.
        rb.setDamping(DampingFor(b.drag, settings.fixedStep), DampingFor(b.angularDrag, settings.fixedStep));
        rb.setFriction(b.material.dynamicFriction);
        rb.setRestitution(b.material.bounciness);
        int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // Meshes ask for the contact-added callback. The flag is cleared first and set again from
        // the current shape, so a body that changes from a mesh to a box stops asking.
        if (b.shape.mesh != nullptr) {
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        }
        if (b.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        } else {
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        rb.setCollisionFlags(flags);
    }

    // Re-adding refreshes the broadphase's cached filter results for the object's pairs.
    template <class F> void Reinsert(Body& b, F&& change) {
        // The change has to happen while the body is out: Detach still relies on the old layer,
        // and Attach reads the new values. A body that was not in the world simply gets the change
        // and stays out.
        const bool was = b.inWorld;
        Detach(b, false);
        change();
        if (was) {
            Attach(b);
        }
    }

    // A box that becomes static and solid may turn into a ground plane, and a ground plane that
    // gets a body or turns into a trigger turns back into a box. Call while detached.
    void RefitGround(Body& b) {
        if (!b.box) {
            return;
        }
        // Reads the motion type and the trigger flag, so callers store the new value before
        // calling. The size comes from the kept box description, because a ground plane and a box
        // are built from the same one.
        const bool wanted = b.motion == MotionType::Static && !b.trigger &&
                            GroundPlaneShape::IsGroundSlab(b.box->size.x, b.box->size.y, b.box->size.z);
        const bool is = dynamic_cast<GroundPlaneShape*>(b.shape.shape.get()) != nullptr;
        if (wanted == is) {
            return;
        }
        BuiltShape built;
        if (BuildShape(b.userId, *b.box, built, wanted)) {
            // The body is pointed at the new shape first. The swap then leaves the old shape in
            // `built`, which frees it on leaving the block, when nothing uses it any more. If
            // building failed, the old shape simply stays.
            b.body->setCollisionShape(built.shape.get());
            std::swap(b.shape, built);
        }
    }

    // Measured to the body's axis-aligned box, not to its exact shape, so it is 0 for a centre
    // inside the box.
    float Distance(const Body& b, const Vec3& centre) const {
        btVector3 mn, mx;
        b.shape.shape->getAabb(b.body->getWorldTransform(), mn, mx);
        return glm::distance(Aabb{FromBt(mn), FromBt(mx)}.ClosestPoint(centre), centre);
    }

    void Explode(Body& b, float strength, const Vec3& centre, float radius) {
        if (b.motion != MotionType::Dynamic || !b.inWorld) {
            return;
        }
        float falloff = 1.0f;
        // The push weakens in a straight line with distance: strength 10, radius 4 and distance 1
        // give 10 * (1 - 0.25) = 7.5. At the radius and beyond there is none, and a radius of zero
        // or less means full strength at any distance.
        if (radius > 0.0f) {
            const float d = Distance(b, centre);
            if (d >= radius) {
                return;
            }
            falloff = 1.0f - d / radius;
        }
        const btVector3 away = b.body->getCenterOfMassPosition() - ToBt(centre);
        // With the blast at the body's centre there is no direction to push in, and normalising
        // such a short vector would give garbage, so the body is left alone.
        if (away.length2() <= 1e-12f) {
            return;
        }
        b.body->activate(true);
        b.body->applyCentralImpulse(away.normalized() * (strength * falloff));
    }

    void CollectContacts() {
        contacts.clear();
        approachNext.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A pair whose manifold has no points is not carried into approachNext. If it meets
            // again later, its approach velocity is taken afresh.
            if (m->getNumContacts() == 0) {
                continue;
            }
            const Body& a = slots[static_cast<size_t>(m->getBody0()->getUserIndex())];
            const Body& b = slots[static_cast<size_t>(m->getBody1()->getUserIndex())];
            const bool trigger = a.trigger || b.trigger;
            // The solver slows bodies down while their contact points are still apart, so the
            // velocity of a collision is the one before the step its first point appeared in.
            Vec3 relative = FromBt(a.velocityBeforeStep - b.velocityBeforeStep);
            if (!trigger) {
                // The same key whichever body Bullet lists first: ids 12 and 5 give (5 << 32) | 12
                // in either order. The velocity is stored as low id minus high id to match, and
                // turned round again below when the first body has the higher id.
                const uint64_t key = a.userId < b.userId ? (uint64_t{a.userId} << 32) | b.userId
                                                         : (uint64_t{b.userId} << 32) | a.userId;
                const Vec3 lowMinusHigh = a.userId < b.userId ? relative : -relative;
                // The binary search needs `approach` sorted by key, which the sort at the end of
                // the previous step's collection provides.
                const auto it = std::lower_bound(approach.begin(), approach.end(), key,
                                                 [](const Approach& e, uint64_t k) { return e.key < k; });
                // A pair known from the step before keeps its old velocity. If two bodies close at
                // 3 m/s when their first point appears and the solver has slowed them to 1 m/s by
                // the time they touch, the contact still reports 3.
                const Vec3 kept = it != approach.end() && it->key == key ? it->velocity : lowMinusHigh;
                approachNext.push_back({key, static_cast<uint32_t>(approachNext.size()), kept});
                relative = a.userId < b.userId ? kept : -kept;
            }
            // A body resting on a ground plane sits exactly on it (one support point, no margins),
            // where it rested a hair inside the box before: within kGroundTouch it touches.
            const bool onGround =
                m->getBody0()->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE ||
                m->getBody1()->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
            const float touching = onGround ? kGroundTouch : 0.0f;
            int deepest = -1;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const float d = m->getContactPoint(p).getDistance();
                if (d < touching && (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) {
                    deepest = p;
                }
            }
            // Points exist but none is close enough, so this is no contact yet. The approach
            // velocity has already been stored above, ready for the step in which the pair does
            // touch.
            if (deepest < 0) {
                continue;
            }
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            ContactTracker::Contact c;
            c.a = a.userId;
            c.b = b.userId;
            c.trigger = trigger;
            c.point = FromBt(pt.getPositionWorldOnB());
            c.normal = FromBt(pt.m_normalWorldOnB);
            c.relativeVelocity = relative;
            contacts.push_back(c);
        }
        // A pair may have several manifolds. Sorting by key and then by order of arrival puts the
        // first one in front, and std::unique keeps exactly that one; std::sort alone would not
        // keep equal keys in order.
        std::sort(approachNext.begin(), approachNext.end(), [](const Approach& l, const Approach& r) {
            return l.key != r.key ? l.key < r.key : l.order < r.order;
        });
        approachNext.erase(std::unique(approachNext.begin(), approachNext.end(),
                                       [](const Approach& l, const Approach& r) { return l.key == r.key; }),
                           approachNext.end());
        std::swap(approach, approachNext);
        // These were found during the step itself, from poses before integration. They join the
        // list here so that the tracker sees both sources in one update.
        contacts.insert(contacts.end(), sweptContacts.begin(), sweptContacts.end());
        sweptContacts.clear();
        for (Body& b : slots) {
            // From here on it is about fast triggers, those in the swept tree as well as dynamic
            // ones in Bullet's world. Static triggers do not travel during a step, so they are
            // left out.
            if (!b.alive || !b.inWorld || !b.continuous || !b.trigger || b.motion == MotionType::Static) {
                continue;
            }
            const btVector3 to = b.body->getWorldTransform().getOrigin();
            // A trigger that moved no farther than its own thickness covered the whole way with its
            // two poses, so the discrete overlap misses nothing (slow pick-up and hazard volumes).
            btVector3 low;
            btVector3 high;
            b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), low, high);
            const btVector3 size = high - low;
            // Both sides are squared to avoid a root. With a thickness of 0.2, a move of 0.15 is
            // skipped (0.0225 <= 0.04), while a move of 0.5 casts the ray (0.25 > 0.04).
            const btScalar thickness = std::min(size.x(), std::min(size.y(), size.z()));
            if ((to - b.previousCentre).length2() <= thickness * thickness) {
                continue;
            }
            sweepHits.clear();
            SweepRay ray(b.body.get(), slotGroups, sweepHits);
            // The ray follows the shape's centre only, from the start of the step to the pose
            // after it. The mask passed along only decides about searching the swept tree;
            // SweepRay applies the full rules.
            RayTest(b.previousCentre, to,
                    static_cast<uint32_t>(b.body->getBroadphaseHandle()->m_collisionFilterMask), ray);
            for (const btCollisionObject* hit : sweepHits) {
                const Body& other = slots[static_cast<size_t>(hit->getUserIndex())];
                // Only the ids and the trigger flag are filled in, since a pass-through has no
                // contact point to report. The same pair may already be in the list from the
                // overlap test.
                ContactTracker::Contact c;
                c.a = b.userId;
                c.b = other.userId;
                c.trigger = true;
                contacts.push_back(c);
            }
        }
    }
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}

// The comma makes Install run before the Impl is built, and so before any of its Bullet members is
// constructed.
PhysicsWorld::PhysicsWorld(const Settings& settings)
    : impl_((BulletBlockPool::Install(), std::make_unique<Impl>(settings))) {
    // Written as a negation so that NaN, for which every comparison is false, is caught as well;
    // infinity fails the second test. The value is replaced before any body can be created,
    // because DampingFor divides by it.
    if (!(settings.fixedStep > 0.0f) || !Finite(settings.fixedStep)) {
        Log::Error("PhysicsWorld: fixed step must be positive; using 0.02");
        impl_->settings.fixedStep = 0.02f;
    }
}

PhysicsWorld::~PhysicsWorld() = default;

// Checks the whole description and builds the shape before it takes a slot, so a refused object
// changes nothing in the world and yields an empty handle.
PhysicsHandle PhysicsWorld::Create(const BodyDesc& desc) {
    Impl& w = *impl_;
    const uint32_t id = desc.userId;
    if (id == 0) {
        Fail(0, "user id 0 is reserved");
        return {};
    }
    if (w.slotByUser.contains(id)) {
        Fail(id, "user id already in use");
        return {};
    }
    if (desc.layer < 0 || desc.layer >= CollisionMatrix::kLayerCount) {
        Fail(id, "layer " + std::to_string(desc.layer) + " outside 0..31");
        return {};
    }
    if (!Finite(desc.position) || !Finite(desc.rotation) || glm::length(desc.rotation) < 1e-6f) {
        Fail(id, "non-finite position or rotation");
        return {};
    }
    if (!Finite(desc.mass) || (desc.motion == MotionType::Dynamic && desc.mass <= 0.0f)) {
        Fail(id, "mass must be positive and finite");
        return {};
    }
    if (!Finite(desc.drag) || !Finite(desc.angularDrag) || desc.drag < 0.0f || desc.angularDrag < 0.0f) {
        Fail(id, "drag must be non-negative and finite");
        return {};
    }
    if (desc.shape.type == ShapeType::Mesh && desc.motion == MotionType::Dynamic) {
        Fail(id, "a triangle mesh cannot be dynamic");
        return {};
    }
    BuiltShape shape;
    if (!BuildShape(id, desc.shape, shape, desc.motion == MotionType::Static && !desc.isTrigger)) {
        return {};
    }

    uint32_t index;
    // The slot freed last is used first. Only when none is free does the vector grow, which may
    // move the slots; the Bullet bodies are held by pointer, so the addresses Bullet knows stay
    // the same.
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(w.slots.size());
        w.slots.emplace_back();
    }
    Impl::Body& b = w.slots[index];
    b.userId = id;
    b.serial = w.nextSerial++;
    b.alive = true;
    b.inWorld = false;
    b.shape = std::move(shape);
    b.box.reset();
    if (desc.shape.type == ShapeType::Box) {
        b.box = desc.shape;
    }
    b.center = desc.shape.center;
    b.motion = desc.motion;
    // Static and kinematic objects may be described with no mass. They get 1, so that a later
    // switch to dynamic finds a usable value.
    b.mass = desc.mass > 0.0f ? desc.mass : 1.0f;
    b.useGravity = desc.useGravity;
    b.freeze = desc.freezeRotation;
    b.drag = desc.drag;
    b.angularDrag = desc.angularDrag;
    b.trigger = desc.isTrigger;
    b.enabled = desc.enabled;
    b.continuous = desc.continuousTrigger;
    b.layer = desc.layer;
    b.material = desc.material;
    b.movePosition.reset();
    b.moveRotation.reset();

    // The body starts with mass 0 whatever its motion type; ApplyMotion below gives it the real
    // mass, inertia and flags. It therefore does not count as dynamic before that call.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.shape.get());
    info.m_startWorldTransform = w.ShapeTransform(desc.position, desc.rotation, b.center);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(static_cast<int>(index));
    // The group and the key must be stored before Attach: adding the body makes the broadphase
    // look for pairs, and the pair filter reads the group by slot at that moment.
    w.slotKeys.resize(w.slots.size());
    w.slotGroups.resize(w.slots.size());
    w.slotGroups[index] = desc.group;
    // Creation number in the high half, user id in the low half: the third object made, with id
    // 17, gets (3 << 32) | 17. Comparing keys thus compares age, even when a slot has been reused.
    w.slotKeys[index] = (uint64_t{b.serial} << 32) | id;
    w.ApplyMotion(b);
    w.ApplyTuning(b);
    w.Attach(b);
    w.slotByUser.emplace(id, index);
    return {index, b.generation};
}

void PhysicsWorld::Destroy(PhysicsHandle handle) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return;
    }
    // Order matters: the body leaves its tree while it still exists, the id is used for the last
    // time before the slot is cleared, and the Bullet body goes before the shape it points to.
    impl_->Detach(*b, true);
    impl_->tracker.Remove(b->userId, impl_->pendingEvents); // also forgets pairs of a disabled body
    impl_->slotByUser.erase(b->userId);
    b->body.reset();
    b->shape = {};
    b->box.reset();
    b->alive = false;
    // Makes existing handles to this slot invalid. The wrap from the largest value goes to 1, as 0
    // is not used as a generation.
    b->generation = b->generation + 1 == 0 ? 1 : b->generation + 1;
    impl_->freeSlots.push_back(handle.index);
}

bool PhysicsWorld::IsValid(PhysicsHandle handle) const {
    return impl_->Get(handle) != nullptr;
}

PhysicsHandle PhysicsWorld::Find(uint32_t userId) const {
    const auto it = impl_->slotByUser.find(userId);
    if (it == impl_->slotByUser.end()) {
        return {};
    }
    return {it->second, impl_->slots[it->second].generation};
}

uint32_t PhysicsWorld::GetUserId(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? b->userId : 0;
}

size_t PhysicsWorld::GetObjectCount() const {
    return impl_->slotByUser.size();
}

bool PhysicsWorld::SetShape(PhysicsHandle handle, const ShapeDesc& shape) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (shape.type == ShapeType::Mesh && b->motion == MotionType::Dynamic) {
        return Fail(b->userId, "a triangle mesh cannot be dynamic");
    }
    BuiltShape built;
    // The new shape is built first, so a bad description returns false with the old shape still in
    // place. The last argument allows a ground plane only for a static, solid body.
    if (!BuildShape(b->userId, shape, built, b->motion == MotionType::Static && !b->trigger)) {
        return false;
    }
    // Read with the old centre before it is replaced. The transform is then rebuilt with the new
    // centre, so the object stays where it is and only the shape's offset from it changes.
    const Vec3 position = impl_->Position(*b);
    const Quat rotation = FromBt(b->body->getWorldTransform().getRotation());
    impl_->Reinsert(*b, [&] {
        b->body->setCollisionShape(built.shape.get());
        std::swap(b->shape, built);
        b->box.reset();
        if (shape.type == ShapeType::Box) {
            b->box = shape;
        }
        b->center = shape.center;
        const btTransform t = impl_->ShapeTransform(position, rotation, b->center);
        b->body->setWorldTransform(t);
        b->body->setInterpolationWorldTransform(t);
        // The new shape has a different inertia and may or may not be a mesh, so mass and flags
        // are derived again. The old shape now sits in `built` and is freed when this function
        // returns.
        impl_->ApplyMotion(*b);
        impl_->ApplyTuning(*b);
    });
    return true;
}

bool PhysicsWorld::SetMotionType(PhysicsHandle handle, MotionType motion) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (motion == b->motion) {
        return true;
    }
    // Looks at the built shape itself, since only boxes keep their description.
    if (motion == MotionType::Dynamic &&
        dynamic_cast<btBvhTriangleMeshShape*>(b->shape.shape.get()) != nullptr) {
        return Fail(b->userId, "a triangle mesh cannot be dynamic");
    }
    impl_->Reinsert(*b, [&] {
        // The new type is stored first because both calls read it. The shape is refitted before
        // ApplyMotion so that a former ground plane is a box again by the time its inertia is
        // worked out.
        b->motion = motion;
        impl_->RefitGround(*b);
        impl_->ApplyMotion(*b);
    });
    return true;
}

MotionType PhysicsWorld::GetMotionType(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? b->motion : MotionType::Static;
}

bool PhysicsWorld::SetMass(PhysicsHandle handle, float mass) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(mass) || mass <= 0.0f) {
        return Fail(b->userId, "mass must be positive and finite");
    }
    // Kept for static and kinematic bodies too, though it has no effect on them until ApplyMotion
    // makes them dynamic.
    b->mass = mass;
    if (b->motion == MotionType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        b->shape.shape->calculateLocalInertia(mass, inertia);
        b->body->setMassProps(mass, inertia);
        b->body->updateInertiaTensor();
    }
    return true;
}

float PhysicsWorld::GetMass(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? b->mass : 0.0f;
}

bool PhysicsWorld::SetUseGravity(PhysicsHandle handle, bool useGravity) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    b->useGravity = useGravity;
    impl_->ApplyMotion(*b);
    b->body->activate(b->motion == MotionType::Dynamic);
    return true;
}

bool PhysicsWorld::SetFreezeRotation(PhysicsHandle handle, FreezeRotation freeze) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    b->freeze = freeze;
    impl_->ApplyTuning(*b);
    return true;
}

bool PhysicsWorld::SetDrag(PhysicsHandle handle, float drag) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(drag) || drag < 0.0f) {
        return Fail(b->userId, "drag must be non-negative and finite");
    }
    b->drag = drag;
    impl_->ApplyTuning(*b);
    return true;
}

bool PhysicsWorld::SetAngularDrag(PhysicsHandle handle, float angularDrag) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(angularDrag) || angularDrag < 0.0f) {
        return Fail(b->userId, "angular drag must be non-negative and finite");
    }
    b->angularDrag = angularDrag;
    impl_->ApplyTuning(*b);
    return true;
}

bool PhysicsWorld::SetTrigger(PhysicsHandle handle, bool isTrigger) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    // Contact response and the pair filter both depend on this flag, so the body is reinserted.
    // The flag is stored before RefitGround, since a trigger cannot be a ground plane.
    if (b->trigger != isTrigger) {
        impl_->Reinsert(*b, [&] {
            b->trigger = isTrigger;
            impl_->RefitGround(*b);
            impl_->ApplyTuning(*b);
        });
    }
    return true;
}

bool PhysicsWorld::SetContinuousTrigger(PhysicsHandle handle, bool continuous) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (b->continuous != continuous) {
        const bool wasSwept = Impl::IsSwept(*b);
        b->continuous = continuous;
        // The new value is tried to see whether the body belongs in the other tree. If it does,
        // the old value is put back and the change made inside Reinsert. For a kinematic trigger
        // this means moving between Bullet's world and the swept tree; a dynamic trigger just has
        // its flag changed, which CollectContacts reads.
        if (Impl::IsSwept(*b) != wasSwept) {
            b->continuous = !continuous;
            impl_->Reinsert(*b, [&] { b->continuous = continuous; });
        }
    }
    return true;
}

bool PhysicsWorld::SetGroup(PhysicsHandle handle, uint32_t group) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (impl_->slotGroups[handle.index] != group) {
        // The pair filter reads the group only when a pair is formed, so pairs formed earlier have
        // to be dropped and tested again.
        impl_->Reinsert(*b, [&] { impl_->slotGroups[handle.index] = group; });
    }
    return true;
}

bool PhysicsWorld::SetEnabled(PhysicsHandle handle, bool enabled) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (b->enabled == enabled) {
        return true;
    }
    b->enabled = enabled;
    if (enabled) {
        // The body starts at rest. Matching the interpolation pose to the current one keeps a
        // kinematic body from deriving a velocity out of a move made while it was off.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
        impl_->Attach(*b);
    } else {
        // A lasting removal, so unlike a reinsertion it tells the tracker, and whatever that
        // raises is delivered with the next step's events.
        impl_->Detach(*b, true);
    }
    return true;
}

bool PhysicsWorld::IsEnabled(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr && b->enabled;
}

bool PhysicsWorld::SetLayer(PhysicsHandle handle, int layer) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (layer < 0 || layer >= CollisionMatrix::kLayerCount) {
        return Fail(b->userId, "layer " + std::to_string(layer) + " outside 0..31");
    }
    if (layer != b->layer) {
        // Attach turns the layer into the proxy's group and mask, and Detach lowers the count of
        // the old layer, so the value may only change between the two.
        impl_->Reinsert(*b, [&] { b->layer = layer; });
    }
    return true;
}

int PhysicsWorld::GetLayer(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? b->layer : 0;
}

bool PhysicsWorld::SetMaterial(PhysicsHandle handle, const PhysicsMaterial& material) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(material.dynamicFriction) || !Finite(material.staticFriction) ||
        !Finite(material.bounciness)) {
        return Fail(b->userId, "non-finite physics material");
    }
    b->material = material;
    impl_->ApplyTuning(*b);
    return true;
}

bool PhysicsWorld::SetVelocity(PhysicsHandle handle, const Vec3& velocity) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(velocity)) {
        return Fail(b->userId, "non-finite velocity");
    }
    // A static or kinematic body ignores the call, yet the result is true: false is kept for a bad
    // handle or a bad value. A sleeping body is woken first, as Bullet would not move it
    // otherwise.
    if (b->motion == MotionType::Dynamic) {
        b->body->activate(true);
        b->body->setLinearVelocity(ToBt(velocity));
    }
    return true;
}

Vec3 PhysicsWorld::GetVelocity(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? FromBt(b->body->getLinearVelocity()) : Vec3{0.0f};
}

bool PhysicsWorld::SetAngularVelocity(PhysicsHandle handle, const Vec3& angularVelocity) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(angularVelocity)) {
        return Fail(b->userId, "non-finite angular velocity");
    }
    if (b->motion == MotionType::Dynamic) {
        b->body->activate(true);
        // The angular factor is 0 on frozen axes, so a spin about them is removed here instead of
        // being set directly past the freeze.
        b->body->setAngularVelocity(ToBt(angularVelocity) * b->body->getAngularFactor());
    }
    return true;
}

Vec3 PhysicsWorld::GetAngularVelocity(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? FromBt(b->body->getAngularVelocity()) : Vec3{0.0f};
}

bool PhysicsWorld::MovePosition(PhysicsHandle handle, const Vec3& position) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(position)) {
        return Fail(b->userId, "non-finite move position");
    }
    // Only noted here; the next Step carries it out. A second call before then replaces the first,
    // and the rotation stays as it is unless MoveRotation was called too.
    b->movePosition = position;
    return true;
}

bool PhysicsWorld::MoveRotation(PhysicsHandle handle, const Quat& rotation) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(rotation) || glm::length(rotation) < 1e-6f) {
        return Fail(b->userId, "non-finite move rotation");
    }
    b->moveRotation = glm::normalize(rotation);
    return true;
}

bool PhysicsWorld::AddForce(PhysicsHandle handle, const Vec3& force, ForceMode mode) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(force)) {
        return Fail(b->userId, "non-finite force");
    }
    // Accepted without effect for bodies that forces cannot move or that are out of the world, so
    // a caller need not check first.
    if (b->motion != MotionType::Dynamic || !b->inWorld) {
        return true;
    }
    btRigidBody& rb = *b->body;
    rb.activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(f); // cleared after the next step
        break;
    case ForceMode::Acceleration:
        // Multiplying by the mass cancels Bullet's division by it. For mass 2 and 10 m/s² the
        // force is 20 N, and over a step of 0.02 s the velocity grows by 0.2 m/s, the same as for
        // any other mass.
        rb.applyCentralForce(f * b->mass);
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
        break;
    }
    return true;
}

bool PhysicsWorld::AddExplosionForce(PhysicsHandle handle, float strength, const Vec3& centre, float radius) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(strength) || !Finite(centre) || !Finite(radius)) {
        return Fail(b->userId, "non-finite explosion");
    }
    impl_->Explode(*b, strength, centre, radius);
    return true;
}

bool PhysicsWorld::SetTransform(PhysicsHandle handle, const Vec3& position, const Quat& rotation) {
    Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return false;
    }
    if (!Finite(position) || !Finite(rotation) || glm::length(rotation) < 1e-6f) {
        return Fail(b->userId, "non-finite position or rotation");
    }
    // Velocities are kept. Step takes its starting point for fast triggers only when it begins, so
    // a jump made here is not treated as a path the trigger passed through.
    const btTransform t = impl_->ShapeTransform(position, rotation, b->center);
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t); // a kinematic body gains no velocity from a teleport
    // A move asked for in the same step still happens, from the new pose: game code may both write
    // its transform (a turn) and move its body in one step.
    if (b->inWorld) {
        // Refreshes the box in the tree at once, so a query made before the next step already
        // finds the body in its new place.
        impl_->UpdateBounds(*b);
        if (b->motion != MotionType::Kinematic) {
            b->body->activate(true);
        }
    }
    return true;
}

Vec3 PhysicsWorld::GetPosition(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? impl_->Position(*b) : Vec3{0.0f};
}

Quat PhysicsWorld::GetRotation(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    return b != nullptr ? FromBt(b->body->getWorldTransform().getRotation()) : math::kIdentity;
}

bool PhysicsWorld::GetPose(PhysicsHandle handle, Vec3& position, Quat& rotation) const {
    const Impl::Body* b = impl_->Get(handle);
    // A disabled body gives no pose and leaves both outputs untouched, so its stale transform is
    // not copied over that of the object it belongs to.
    if (b == nullptr || !b->enabled) {
        return false;
    }
    const btTransform& t = b->body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin()) - rotation * b->center;
    return true;
}

Aabb PhysicsWorld::GetBounds(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    if (b == nullptr) {
        return {};
    }
    btVector3 mn, mx;
    // Worked out from the shape and the current transform, so it is also valid for a body that is
    // out of the world. BroadphaseBounds returns the stored box from the tree instead.
    b->shape.shape->getAabb(b->body->getWorldTransform(), mn, mx);
    return {FromBt(mn), FromBt(mx)};
}

Vec3 PhysicsWorld::ClosestPointOnBounds(PhysicsHandle handle, const Vec3& point) const {
    return GetBounds(handle).ClosestPoint(point);
}

void PhysicsWorld::SetCollisionMatrix(const CollisionMatrix& matrix) {
    // Masks are copied into the proxies on attaching, so all live bodies have to go in again. They
    // are all taken out before the first goes back, which keeps a body with a new mask from being
    // paired against one with an old mask. Disabled bodies stay out, and contacts are not reported
    // as ended.
    for (Impl::Body& b : impl_->slots) {
        if (b.alive) {
            impl_->Detach(b, false);
        }
    }
    impl_->settings.collisionMatrix = matrix;
    for (Impl::Body& b : impl_->slots) {
        if (b.alive) {
            impl_->Attach(b);
        }
    }
}

const CollisionMatrix& PhysicsWorld::GetCollisionMatrix() const {
    return impl_->settings.collisionMatrix;
}

float PhysicsWorld::GetFixedStep() const {
    return impl_->settings.fixedStep;
}

size_t PhysicsWorld::SharedPairCount() const {
    return static_cast<size_t>(impl_->pairCache.getNumOverlappingPairs());
}

size_t PhysicsWorld::SharedObjectCount() const {
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}

size_t PhysicsWorld::SweptObjectCount() const {
    return impl_->swept.size();
}

size_t PhysicsWorld::TouchingPairCount() const {
    return impl_->tracker.TouchingCount();
}

// The order is fixed: requested moves are applied, Bullet steps, boxes are refreshed, contacts are
// collected and the tracker turns them into events. Each stage reads what the one before it left
// behind.
void PhysicsWorld::Step() {
    Impl& w = *impl_;
    w.events.clear();
    // The list of the previous step is emptied and swapped with the pending one. Events from
    // removals since then now stand first, and the emptied storage collects the next ones.
    std::swap(w.events, w.pendingEvents);
    for (Impl::Body& b : w.slots) {
        if (!b.alive || !b.inWorld) {
            continue;
        }
        // Taken before the requested move is applied, so that the move itself is part of the way a
        // continuous trigger is tested along. Teleports have already happened by now and are not.
        b.previousCentre = b.body->getWorldTransform().getOrigin();
        if (b.movePosition || b.moveRotation) {
            // If only one of the two was asked for, the other comes from the current pose. The
            // object's position is used, not the shape's, because ShapeTransform adds the centre
            // again.
            const Vec3 position = b.movePosition.value_or(w.Position(b));
            const Quat rotation = b.moveRotation.value_or(FromBt(b.body->getWorldTransform().getRotation()));
            // Kinematic: keeps the old pose as the interpolation start, so Bullet derives velocity.
            b.body->setCenterOfMassTransform(w.ShapeTransform(position, rotation, b.center));
            b.movePosition.reset();
            b.moveRotation.reset();
            if (b.motion == MotionType::Dynamic) {
                b.body->activate(true);
            } else if (b.motion == MotionType::Static || b.swept) {
                w.UpdateBounds(b); // Bullet's step places only the bodies of its own world
            }
        }
        // Saved before the solver can change it; CollectContacts builds the collision velocity
        // from it.
        b.velocityBeforeStep = b.body->getLinearVelocity();
    }
    const float dt = w.settings.fixedStep;
    w.sweptContacts.clear();
    // Bullet keeps its own broadphase trees balanced during a step, but this tree is outside its
    // world, so it gets a small share of that upkeep here.
    w.sweptTree.m_sets[0].optimizeIncremental(1);
    // At most one substep, as long as the time passed in, so each call advances the simulation by
    // exactly one fixed step with nothing left over for the next.
    w.world.stepSimulation(dt, 1, dt);
    w.world.updateAabbs(); // queries between steps see the integrated poses
    w.CollectContacts();
    w.tracker.Update(w.contacts, w.events);
    w.RestartBoundsLog(); // the step moved whatever it moved: kept indexes start again
}

uint64_t PhysicsWorld::OrderKey(PhysicsHandle handle) const {
    const Impl::Body* b = impl_->Get(handle);
    // Creation numbers start at 1, so the key of a live object is never 0 and 0 can stand for an
    // invalid handle.
    return b != nullptr ? impl_->slotKeys[handle.index] : 0;
}

bool PhysicsWorld::BroadphaseBounds(PhysicsHandle handle, Aabb& bounds) const {
    const Impl::Body* b = impl_->Get(handle);
    // The handle is missing while the body is disabled or detached. In that case the result is
    // false and `bounds` is left unchanged. For a swept trigger the box comes from its own tree.
    const btBroadphaseProxy* proxy = b != nullptr && b->inWorld ? b->body->getBroadphaseHandle() : nullptr;
    if (proxy == nullptr) {
        return false;
    }
    bounds = {FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax)};
    return true;
}

const std::vector<uint32_t>& PhysicsWorld::BoundsLog() const {
    return impl_->boundsLog;
}

uint64_t PhysicsWorld::BoundsLogEpoch() const {
    return impl_->boundsEpoch;
}

const std::vector<PhysicsEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

std::vector<uint32_t> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                                  bool includeTriggers) const {
    std::vector<uint32_t> result;
    OverlapSphere(centre, radius, layerMask, includeTriggers, result);
    return result;
}

void PhysicsWorld::Impl::TouchingCandidates(const btVector3& c, float radius, std::vector<uint32_t>& result) {
    if (!candidates.empty()) {
        // The small lower limit gives a query of radius 0 a real sphere to test with, so it can
        // answer for a single point. The probe is never added to the world; Bullet tests it
        // directly against each candidate body.
        btSphereShape sphere(std::max(radius, 1e-4f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        for (int slot : candidates) {
            TouchCallback touch;
            world.contactPairTest(&probe, slots[static_cast<size_t>(slot)].body.get(), touch);
            if (touch.touching) {
                found.push_back(slotKeys[static_cast<size_t>(slot)]);
            }
        }
    }
    // Keys are (creation serial, user id): sorting gives creation order.
    std::sort(found.begin(), found.end());
    result.reserve(found.size());
    // The lower 32 bits are the user id. Keys for (serial 2, id 90) and (serial 5, id 10) sort in
    // that order, so the older object comes first although its id is larger.
    for (uint64_t key : found) {
        result.push_back(static_cast<uint32_t>(key & 0xffffffffu));
    }
}

template <class Gather>
void PhysicsWorld::Impl::SphereQuery(const Vec3& centre, float radius, uint32_t layerMask,
                                     bool includeTriggers, std::vector<uint32_t>& result, Gather&& gather) {
    // Cleared before the checks, so a refused query leaves an empty answer and not the ids of an
    // earlier one.
    result.clear();
    if (!Finite(centre) || !Finite(radius) || radius < 0.0f) {
        Log::Error("OverlapSphere: non-finite centre or bad radius");
        return;
    }
    const btVector3 c = ToBt(centre);
    candidates.clear();
    found.clear();
    SphereCandidates collector(c, radius, layerMask, includeTriggers, slotKeys, found, candidates);
    // While gathering, the collector puts boxes wholly inside the sphere straight into `found` and
    // the doubtful ones into `candidates`. TouchingCandidates adds those that pass and sorts
    // everything together.
    gather(collector, c);
    TouchingCandidates(c, radius, result);
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask, bool includeTriggers,
                                 std::vector<uint32_t>& result) const {
    Impl& w = *impl_;
    w.SphereQuery(centre, radius, layerMask, includeTriggers, result,
                  [&](SphereCandidates& collector, const btVector3& c) {
                      const btVector3 extent(radius, radius, radius);
                      // The tree is searched with the cube around the sphere. Objects in its
                      // corners come through as well, and the collector refuses them by distance.
                      w.broadphase.aabbTest(c - extent, c + extent, collector);
                      if ((layerMask & w.SweptLayers()) != 0) {
                          w.sweptTree.aabbTest(c - extent, c + extent, collector);
                      }
                  });
}

void PhysicsWorld::OverlapSphereAmong(const std::vector<PhysicsHandle>& among, const Vec3& centre,
                                      float radius, uint32_t layerMask, bool includeTriggers,
                                      std::vector<uint32_t>& result) const {
    Impl& w = *impl_;
    w.SphereQuery(centre, radius, layerMask, includeTriggers, result,
                  [&](SphereCandidates& collector, const btVector3&) {
                      for (const PhysicsHandle h : among) {
                          // Outdated handles and bodies out of the world are passed over, so a
                          // kept list may lag behind the world. A body listed twice would be
                          // answered twice, as nothing removes duplicates.
                          const Impl::Body* b = w.Get(h);
                          // Each proxy as the tree search hands it over (a leaf whose box misses the
                          // query's cube lies farther than the radius and is refused the same way).
                          if (b != nullptr && b->inWorld && b->body->getBroadphaseHandle() != nullptr) {
                              collector.process(b->body->getBroadphaseHandle());
                          }
                      }
                  });
}

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool includeTriggers) const {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error("Raycast: non-finite origin, direction or distance");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (length < 1e-6f || maxDistance <= 0.0f) {
        return std::nullopt;
    }
    const float distance = std::min(maxDistance, kMaxRayDistance);
    const btVector3 from = ToBt(origin);
    // The direction is brought to length 1 first, so its length does not matter and the distance
    // is in world units. A direction too short to normalise has already been answered with no hit.
    const btVector3 to = ToBt(origin + direction / length * distance);
    ClosestRay ray(from, to, layerMask, includeTriggers);
    impl_->RayTest(from, to, layerMask, ray);
    if (!ray.hasHit()) {
        return std::nullopt;
    }
    const Impl::Body& b = impl_->slots[static_cast<size_t>(ray.m_collisionObject->getUserIndex())];
    // Bullet gives the hit as a fraction of the ray: 0.25 on a ray of 40 is a distance of 10. The
    // shortened distance has to be used here, since the ray was built with it.
    return RayHit{b.userId, FromBt(ray.m_hitPointWorld), FromBt(ray.m_hitNormalWorld.normalized()),
                  ray.m_closestHitFraction * distance};
}

void PhysicsWorld::ExplosionImpulse(const Vec3& centre, float strength, float radius, uint32_t layerMask) {
    if (!Finite(centre) || !Finite(strength) || !Finite(radius)) {
        Log::Error("ExplosionImpulse: non-finite centre, strength or radius");
        return;
    }
    std::vector<uint32_t> ids;
    // Finds the bodies within reach, triggers included, and leaves the rest to Explode, which
    // passes over those that are not dynamic. A negative radius searches as 0, which reaches only
    // what touches the centre, and Explode then applies full strength.
    OverlapSphere(centre, std::max(radius, 0.0f), layerMask, true, ids);
    for (uint32_t id : ids) {
        const PhysicsHandle h = Find(id);
        // The ids have just come from live bodies and nothing is destroyed in between, so Find
        // succeeds and its index can be used directly.
        impl_->Explode(impl_->slots[h.index], strength, centre, radius);
    }
}

} // namespace rs
