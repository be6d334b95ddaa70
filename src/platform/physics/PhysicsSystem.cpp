/*
 * Keeps the physics world and the scene's components in step. Each collider gets one body, found
 * again by its instance id, and a Rigidbody is simulated through one elected primary collider
 * while its other colliders follow kinematically. FixedStep pushes moved transforms into the
 * world, steps it, writes simulated poses back and then delivers contact events. Enabling,
 * disabling, changing and destroying components update bodies and primaries between steps. Tagged
 * queries use cached handle lists and grids, refreshed only when counters show that bodies or tags
 * have changed.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace rs {

namespace {

CollisionMatrix MatrixOf(const ProjectSettings& project) {
    CollisionMatrix matrix;
    for (int a = 0; a < CollisionMatrix::kLayerCount; ++a) {
        // Starting at a visits each pair of layers once, including a layer with itself: (2, 5) is
        // set and (5, 2) is not, so Set has to cover both orders.
        for (int b = a; b < CollisionMatrix::kLayerCount; ++b) {
            matrix.Set(a, b, project.LayersCollide(a, b));
        }
    }
    return matrix;
}

PhysicsWorld::Settings SettingsOf(const ProjectSettings& project) {
    PhysicsWorld::Settings settings;
    settings.gravity = project.gravity;
    settings.collisionMatrix = MatrixOf(project);
    return settings;
}

// The id serves as a body's userId and, for a Rigidbody, as the group of its colliders.
// ApplyBodySettings uses 0 for a collider without a Rigidbody.
uint32_t IdOf(const Component& component) {
    return static_cast<uint32_t>(component.GetInstanceID());
}

// Appends the object's components as they are now (callbacks may add or remove components).
void AppendComponentsOf(const GameObject& object, std::vector<Component*>& list) {
    for (const auto& c : object.components()) {
        list.push_back(c.get());
    }
}

} // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(SettingsOf(engine.project())) {}

void PhysicsSystem::OnSceneBuilt() {
    const CollisionMatrix matrix = MatrixOf(engine_.project());
    // Compared first, so that building a scene under the same layer settings leaves the world's
    // matrix alone.
    if (!(matrix == world_.GetCollisionMatrix())) {
        world_.SetCollisionMatrix(matrix);
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->GetSystem<PhysicsSystem>() : nullptr;
}

Collider* PhysicsSystem::FindCollider(uint32_t userId) const {
    const auto it = colliders_.find(userId);
    return it != colliders_.end() ? it->second : nullptr;
}

// Finds or makes the cached list for this pair of tags and gathers its bodies again if it is
// stale. The pair is ordered: ("A", "B") and ("B", "A") get separate lists, as the order decides
// which tag's bodies come first.
PhysicsSystem::TaggedList& PhysicsSystem::Tagged(std::string_view tag, std::string_view otherTag) {
    TaggedList* list = nullptr;
    for (TaggedList& l : tagged_) {
        if (l.tag == tag && l.otherTag == otherTag) {
            list = &l;
            break;
        }
    }
    if (list == nullptr) {
        list = &tagged_.emplace_back();
        list->tag = tag;
        list->otherTag = otherTag;
    }
    const World& world = engine_.world();
    // Two counters cover the ways a list can go stale: bodies created or destroyed under a kept
    // tag, and changes of tags in the world.
    if (list->bodyChanges == bodyChanges_ && list->tagChanges == world.TagChanges()) {
        return *list;
    }
    list->bodyChanges = bodyChanges_;
    list->tagChanges = world.TagChanges();
    std::vector<PhysicsHandle>& gathered = taggedGathered_;
    gathered.clear();
    // Equal tags are looked up once, as a second pass would enter each body twice.
    for (const std::string_view t : {tag, otherTag == tag ? std::string_view{} : otherTag}) {
        if (t.empty()) {
            continue;
        }
        world.FindAllWithTag(t, taggedScratch_);
        for (const GameObject* object : taggedScratch_) {
            if (object == nullptr) {
                continue;
            }
            for (const auto& component : object->components()) {
                const auto* c = dynamic_cast<const Collider*>(component.get());
                // Asks whether a body exists, not whether it is enabled. Colliders that have no
                // body yet are picked up later, through the BodyChanged call in CreateBody.
                if (c != nullptr && c->handle_.valid()) {
                    gathered.push_back(c->handle_);
                }
            }
        }
    }
    // The content number moves only when the handles really differ, and TaggedIndex passes it on
    // to Refresh. A tag change on an unrelated object therefore costs a new gathering but leaves
    // the number as it was. The swap keeps the old storage for the next gathering.
    if (gathered != list->bodies) {
        std::swap(gathered, list->bodies);
        ++list->content;
    }
    return *list;
}

void PhysicsSystem::BodyChanged(const Collider& collider) {
    // Only a collider of a kept list's tags makes that list stale: the shots made and spent all
    // battle long leave the lists alone (an object retagged later counts as a tag change).
    const std::string& tag = collider.gameObject().tag();
    for (const TaggedList& list : tagged_) {
        if (list.tag == tag || list.otherTag == tag) {
            // One counter serves all the lists, so a single increment is enough and the loop can
            // stop. The other lists gather again too, but find their handles unchanged.
            ++bodyChanges_;
            return;
        }
    }
}

const std::vector<PhysicsHandle>& PhysicsSystem::TaggedBodies(std::string_view tag,
                                                              std::string_view otherTag) {
    return Tagged(tag, otherTag).bodies;
}

TargetIndex& PhysicsSystem::TaggedIndex(std::string_view tag, std::string_view otherTag) {
    TaggedList& list = Tagged(tag, otherTag);
    // Refresh may or may not rebuild the grid; the difference in Builds tells which, and goes into
    // the figures.
    const uint64_t builds = list.index.Builds();
    list.index.Refresh(world_, list.bodies, list.content);
    figures_.builds += list.index.Builds() - builds;
    return list.index;
}

void PhysicsSystem::OverlapTagged(const Vec3& centre, float radius, std::string_view tag,
                                  std::string_view otherTag, uint32_t layerMask, bool includeTriggers,
                                  std::vector<uint32_t>& ids) {
    const TargetIndex& index = TaggedIndex(tag, otherTag);
    candidates_.clear();
    // The grid supplies candidates only. The world call below makes the exact sphere test and
    // applies the layer mask and the trigger filter.
    index.Gather(centre, radius, candidates_);
    ++figures_.queries;
    figures_.tested += candidates_.size();
    world_.OverlapSphereAmong(candidates_, centre, radius, layerMask, includeTriggers, ids);
}

// Works outwards ring by ring, testing each ring's candidates against the whole sphere and keeping
// the nearest accepted collider. Distance is measured to the transform's position, not to the
// surface of the shape.
Collider* PhysicsSystem::NearestTagged(const Vec3& centre, float radius, std::string_view tag,
                                       std::string_view otherTag, uint32_t layerMask, bool includeTriggers,
                                       Accept accept, const void* context) {
    const TargetIndex& index = TaggedIndex(tag, otherTag);
    ++figures_.queries;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
        !std::isfinite(radius) || radius < 0.0f) {
        // The world refuses such a sphere, and says so once, as it would for the overlap.
        candidates_.clear();
        world_.OverlapSphereAmong(candidates_, centre, radius, layerMask, includeTriggers, answerIds_);
        return nullptr;
    }
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    uint64_t bestOrder = 0;
    const int rings = index.Rings(centre);
    for (int ring = 0; ring < rings; ++ring) {
        candidates_.clear();
        index.GatherRing(centre, ring, candidates_);
        if (!candidates_.empty()) {
            figures_.tested += candidates_.size();
            world_.OverlapSphereAmong(candidates_, centre, radius, layerMask, includeTriggers, answerIds_);
            for (const uint32_t id : answerIds_) {
                Collider* c = FindCollider(id);
                if (c == nullptr || !accept(*c, context)) {
                    continue;
                }
                const Vec3 offset = c->transform().position() - centre;
                // The limit is on the squared length, so it equals a distance of 0.00001: an
                // offset of 0.000005 squares to 2.5e-11 and is passed over.
                if (glm::dot(offset, offset) < 1e-10f) {
                    continue;
                }
                const float d = glm::length(offset);
                // Rings do not follow the answer's order, so equal distances found in different
                // rings have to be settled by the world's order key.
                const uint64_t order = world_.OrderKey(c->handle_);
                if (d < bestDistance || (d == bestDistance && order < bestOrder)) {
                    best = c;
                    bestDistance = d;
                    bestOrder = order;
                }
            }
        }
        // Whatever lies beyond this ring is farther than the best so far, or out of the sphere.
        const float bound = index.RingBound(centre, ring);
        // The first comparison is strict because of ties: with the best at 3 and a bound of 3, the
        // next ring may hold an equally near collider that comes earlier in the order. Reach is
        // added to the radius because a collider can touch the sphere while its position lies
        // outside it; with radius 10 and reach 2 the search stops once the bound passes 12.
        if (bestDistance < bound || bound > radius + index.Reach()) {
            break;
        }
    }
    return best;
}

PhysicsSystem::TargetFigures PhysicsSystem::TaggedFigures() const {
    return figures_;
}

// Creates the body on the first enabling and reuses it afterwards. A collider whose creation
// failed still has an invalid handle, so the next enabling tries again.
void PhysicsSystem::ColliderEnabled(Collider& collider) {
    colliders_[IdOf(collider)] = &collider;
    if (!collider.handle_.valid()) {
        CreateBody(collider);
        return;
    }
    // Has to come before SyncCollider, which ignores disabled bodies.
    world_.SetEnabled(collider.handle_, true);
    // A number never equals its own complement, so SyncCollider is certain to see a change. Moves
    // made while the collider was disabled were skipped there and would otherwise be lost.
    collider.syncedVersion_ = ~collider.transform().Version(); // teleport to the current pose
    SyncCollider(collider);
    if (collider.rigidbody_ != nullptr && collider.rigidbody_->primary_ == nullptr) {
        ElectPrimary(*collider.rigidbody_);
    }
}

// The body is kept, only switched off. A primary gives up its role, and gets it back on enabling
// only if the Rigidbody has no primary by then.
void PhysicsSystem::ColliderDisabled(Collider& collider) {
    if (!collider.handle_.valid()) {
        return;
    }
    // Done before the election, which accepts only enabled bodies and could otherwise pick this
    // collider again.
    world_.SetEnabled(collider.handle_, false);
    if (collider.primary_ && collider.rigidbody_ != nullptr) {
        collider.primary_ = false;
        // ElectPrimary returns at once while a primary is set, so the pointer must be cleared
        // first.
        collider.rigidbody_->primary_ = nullptr;
        ElectPrimary(*collider.rigidbody_);
        ApplyBodySettings(collider);
    }
}

void PhysicsSystem::ColliderChanged(Collider& collider) {
    if (!collider.handle_.valid()) {
        return;
    }
    ShapeDesc shape;
    const Vec3 scale = collider.transform().lossyScale();
    if (collider.BuildShape(scale, shape) && world_.SetShape(collider.handle_, shape)) {
        // Recorded only when the new shape was accepted. After a refused rescale the old value
        // stays, so SyncCollider tries again when the transform next changes.
        collider.syncedScale_ = scale;
    }
    ApplyBodySettings(collider);
}

void PhysicsSystem::CreateBody(Collider& collider) {
    Rigidbody* body = collider.GetComponentInParent<Rigidbody>();
    collider.rigidbody_ = body;
    // The first collider to get a body becomes the Rigidbody's primary. The claim is made before
    // the body exists and is withdrawn below if creation fails, leaving the role to another
    // collider.
    collider.primary_ = body != nullptr && body->primary_ == nullptr;
    if (collider.primary_) {
        body->primary_ = &collider;
    }

    const Transform& t = collider.transform();
    BodyDesc desc;
    desc.userId = IdOf(collider);
    desc.position = t.position();
    desc.rotation = t.rotation();
    desc.layer = collider.gameObject().layer();
    collider.syncedScale_ = t.lossyScale();
    PhysicsHandle handle;
    if (collider.BuildShape(collider.syncedScale_, desc.shape)) {
        handle = world_.Create(desc);
    }
    // Covers both failures: a shape that could not be built, which leaves the handle at its null
    // default, and a body that the world refused.
    if (!handle.valid()) {
        Log::Error(collider.gameObject().Path() + ": collider left out of the physics world");
        if (collider.primary_) {
            body->primary_ = nullptr;
            collider.primary_ = false;
        }
        return;
    }
    collider.handle_ = handle;
    // Matched by the -1 in OnComponentDestroyed. SyncSubtree and WriteBack rely on these counts to
    // find the branches that carry bodies.
    collider.transform().AddBoundColliders(1);
    BodyChanged(collider);
    collider.syncedVersion_ = t.Version();
    collider.syncedLayer_ = desc.layer;
    ApplyBodySettings(collider);
    if (collider.primary_) {
        // Hands over the velocities held on the Rigidbody, after the motion type has been set.
        // They are then zeroed so that a later primary does not receive them a second time; a
        // failed creation returns earlier and keeps them for the next collider.
        world_.SetVelocity(handle, body->pendingVelocity_);
        world_.SetAngularVelocity(handle, body->pendingAngularVelocity_);
        body->pendingVelocity_ = Vec3{0.0f};
        body->pendingAngularVelocity_ = Vec3{0.0f};
    }
}

// Sets the body up for one of three roles: static without a Rigidbody, a kinematic follower when
// another collider is the primary, or the simulated body that carries the Rigidbody's mass, drag
// and gravity. It has to run again whenever rigidbody_ or primary_ changes.
void PhysicsSystem::ApplyBodySettings(Collider& c) {
    const PhysicsHandle h = c.handle_;
    if (!h.valid()) {
        return;
    }
    const Rigidbody* body = c.rigidbody_;
    world_.SetTrigger(h, c.isTrigger());
    world_.SetMaterial(h, c.material());
    world_.SetGroup(h, body != nullptr ? IdOf(*body) : 0u);
    // Triggers moving with a rigid body are the fast ones (projectiles): check their path too.
    world_.SetContinuousTrigger(h, body != nullptr && c.isTrigger());
    if (body == nullptr) {
        world_.SetMotionType(h, MotionType::Static);
        return;
    }
    if (!c.primary_) {
        // A follower gets its pose from its transform through SyncTransforms, so the world must
        // not move it by itself.
        world_.SetUseGravity(h, false);
        world_.SetMotionType(h, MotionType::Kinematic);
        return;
    }
    world_.SetMass(h, body->mass());
    world_.SetUseGravity(h, body->useGravity());
    world_.SetFreezeRotation(h, body->freeze_);
    world_.SetDrag(h, body->drag());
    world_.SetAngularDrag(h, body->angularDrag());
    // The world can refuse this, for example for the triangles of a MeshCollider, which may be
    // static or kinematic but not dynamic.
    if (!world_.SetMotionType(h, body->isKinematic() ? MotionType::Kinematic : MotionType::Dynamic)) {
        Log::Error(c.gameObject().Path() + ": this collider cannot move with a non-kinematic Rigidbody");
    }
}

// Gives a Rigidbody without a primary the first suitable collider in its subtree. If there is
// none, the body stays without one and WriteBack passes over it until a collider is enabled.
void PhysicsSystem::ElectPrimary(Rigidbody& body) {
    if (body.primary_ != nullptr || body.gameObject().IsDestroying()) {
        return;
    }
    // The rigid body's own object comes first in this list (kept storage: spare shots flying again
    // come through here every frame).
    std::vector<Collider*> found = std::move(subtreeColliders_);
    body.gameObject().GetComponentsInChildren(found);
    for (Collider* c : found) {
        // The subtree may contain colliders bound to another Rigidbody further down, hence the
        // comparison with this one.
        if (c->rigidbody_ == &body && c->handle_.valid() && world_.IsEnabled(c->handle_)) {
            body.primary_ = c;
            c->primary_ = true;
            ApplyBodySettings(*c);
            break;
        }
    }
    subtreeColliders_ = std::move(found);
}

void PhysicsSystem::RigidbodyEnabled(Rigidbody& body) {
    // The flag keeps a body that is enabled repeatedly from entering bodies_ twice, which would
    // write its pose back twice per step.
    if (!body.registered_) {
        body.registered_ = true;
        bodies_.push_back(&body);
    }
    Rebind(body.gameObject());
}

void PhysicsSystem::RigidbodyChanged(Rigidbody& body) {
    if (body.primary_ != nullptr) {
        ApplyBodySettings(*body.primary_);
    }
}

// Looks up the Rigidbody again for the colliders below root that already have bodies. A box
// created as static becomes a moving one this way when its object gains a Rigidbody later.
// Colliders without a body are skipped, since CreateBody makes the same lookup.
void PhysicsSystem::Rebind(GameObject& root) {
    std::vector<Collider*> found = std::move(subtreeColliders_);
    root.GetComponentsInChildren(found, true);
    for (Collider* c : found) {
        if (!c->handle_.valid()) {
            continue;
        }
        Rigidbody* body = c->GetComponentInParent<Rigidbody>();
        // An unchanged binding is left alone, so the current primary keeps its role when a
        // Rigidbody is merely enabled again.
        if (body == c->rigidbody_) {
            continue;
        }
        if (c->primary_ && c->rigidbody_ != nullptr) {
            // Otherwise the former Rigidbody would go on taking its pose from a collider that no
            // longer belongs to it.
            c->rigidbody_->primary_ = nullptr;
        }
        c->rigidbody_ = body;
        c->primary_ = false;
        if (body != nullptr && body->primary_ == nullptr && world_.IsEnabled(c->handle_)) {
            body->primary_ = c;
            c->primary_ = true;
        }
        ApplyBodySettings(*c);
    }
    subtreeColliders_ = std::move(found);
}

void PhysicsSystem::OnComponentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) {
        colliders_.erase(IdOf(*c));
        // Only a collider that got a body was counted and listed, so only then are the count and
        // the tagged lists touched.
        if (c->handle_.valid()) {
            c->transform().AddBoundColliders(-1);
            BodyChanged(*c);
        }
        world_.Destroy(c->handle_);
        // Cleared before the election below, so that the dying collider fails the handle test and
        // cannot be chosen.
        c->handle_ = {};
        if (c->primary_ && c->rigidbody_ != nullptr) {
            c->rigidbody_->primary_ = nullptr;
            ElectPrimary(*c->rigidbody_);
        }
        return;
    }
    if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        if (std::erase(bodies_, body) == 0) {
            return; // never enabled (a template's): no collider was bound to it
        }
        // A body's colliders sit on its object and below it: only that subtree is looked at (a walk
        // over every collider made each removed shot cost as much as the whole battle).
        for (Collider* c : body->gameObject().GetComponentsInChildren<Collider>(true)) {
            if (c->rigidbody_ == body) {
                c->rigidbody_ = nullptr;
                c->primary_ = false;
                // Colliders on objects that are being destroyed as well are only unbound, as their
                // bodies are about to go.
                if (!c->gameObject().IsDestroying()) {
                    ApplyBodySettings(*c); // static from now on
                }
            }
        }
    }
}

void PhysicsSystem::SyncCollider(Collider& c) {
    if (!c.handle_.valid() || !world_.IsEnabled(c.handle_)) {
        return;
    }
    const Transform& t = c.transform();
    const uint64_t version = t.Version();
    if (version != c.syncedVersion_) {
        const Vec3 scale = t.lossyScale();
        // Position and rotation can be set on the body directly, but a new scale changes the shape
        // itself, so it is rebuilt before the pose is set.
        if (scale != c.syncedScale_) {
            ColliderChanged(c);
        }
        world_.SetTransform(c.handle_, t.position(), t.rotation());
        c.syncedVersion_ = version;
    }
    const int layer = c.gameObject().layer();
    // Stands outside the version test, so a changed layer is passed on even when the pose is
    // already up to date.
    if (layer != c.syncedLayer_) {
        world_.SetLayer(c.handle_, layer);
        c.syncedLayer_ = layer;
    }
}

void PhysicsSystem::SyncTransforms() {
    // Every query asks for this, hundreds of times a step in a battle: only the transforms moved
    // since the last call are looked at, and of their subtrees only the branches that carry a body.
    engine_.world().TakeMovedTransforms(moved_);
    for (Transform* t : moved_) {
        if (t != nullptr) {
            SyncSubtree(*t);
        }
    }
}

// A moved parent moves its children in the world, so the walk goes down to each bound collider
// below it. If a child is on the moved list too, its second visit finds the version already synced
// and sets no pose.
void PhysicsSystem::SyncSubtree(Transform& moved) {
    // The count includes the transform's own colliders, which is why this test can come before the
    // one on boundColliders.
    if (moved.boundCollidersBelow() <= 0) {
        return;
    }
    if (moved.boundColliders() > 0) {
        for (const auto& component : moved.gameObject().components()) {
            if (auto* c = dynamic_cast<Collider*>(component.get())) {
                ++syncVisits_;
                SyncCollider(*c);
            }
        }
    }
    for (Transform* child : moved.children()) {
        SyncSubtree(*child);
    }
}

// The order matters: the step must start from the poses set by the game, callbacks must find
// transforms already at their new poses, and the events have to be delivered before the next step
// replaces them.
void PhysicsSystem::FixedStep() {
    SyncTransforms();
    world_.Step();
    WriteBack();
    Deliver();
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* body : bodies_) {
        Collider* c = body->primary_;
        Vec3 position;
        Quat rotation;
        // Skips a Rigidbody without a primary, or one whose body gives no pose.
        if (c == nullptr || !world_.GetPose(c->handle_, position, rotation)) {
            continue;
        }
        Transform& bodyTransform = body->transform();
        Transform& own = c->transform();
        // The body's collider is placed already: with no other bound collider below the body's
        // object, the move needs no place on the moved list.
        const bool alone = bodyTransform.boundCollidersBelow() == 1;
        if (&own == &bodyTransform) {
            // A body at rest is not written, so its transform does not count as moved.
            if (own.position() != position || own.rotation() != rotation) {
                if (alone) {
                    own.SetPositionAndRotationPlaced(position, rotation);
                } else {
                    // With further bound colliders below, the object goes on the moved list so
                    // that the next sync brings those followers along.
                    own.SetPositionAndRotation(position, rotation);
                }
            }
        } else {
            // The collider sits below the body's object: move the object so that the collider
            // lands on the body's pose.
            const Quat inverse = glm::inverse(bodyTransform.rotation());
            // Takes the collider's offset in the object's frame and applies it backwards from the
            // new pose. For an unrotated object at (0, 0, 0) with its collider at (0, 1, 0), a
            // simulated position of (0, 0.5, 0) puts the object at (0, -0.5, 0). World positions
            // are used, so the offset already includes the scale.
            const Vec3 relativePosition = inverse * (own.position() - bodyTransform.position());
            const Quat relativeRotation = inverse * own.rotation();
            // Normalised because rounding in repeated quaternion products would slowly change the
            // length.
            const Quat objectRotation = glm::normalize(rotation * glm::inverse(relativeRotation));
            const Vec3 objectPosition = position - objectRotation * relativePosition;
            if (alone) {
                bodyTransform.SetPositionAndRotationPlaced(objectPosition, objectRotation);
            } else {
                bodyTransform.SetPositionAndRotation(objectPosition, objectRotation);
            }
        }
        // Marks the pose as known to the world. Without this the next sync would take the write
        // for a move by the game and push the pose, with its rounding, back into the body.
        c->syncedVersion_ = own.Version();
    }
}

// Sends each event to both sides, with the roles of self and other swapped for the second.
void PhysicsSystem::Deliver() {
    const auto live = [this](const Collider* c) {
        return c != nullptr && c->isActiveAndEnabled() && world_.IsEnabled(c->handle_);
    };
    // Events stay valid until the next step; callbacks may disable, create or destroy colliders,
    // which only changes the world's pending list.
    const std::vector<PhysicsEvent>& events = world_.Events();
    for (size_t i = 0; i < events.size(); ++i) {
        const PhysicsEvent e = events[i];
        if (e.endedByRemoval) {
            continue;
        }
        Collider* a = FindCollider(e.userA);
        Collider* b = FindCollider(e.userB);
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? a : b;
            Collider* other = side == 0 ? b : a;
            // Tested again for each side because callbacks on the first may have disabled either
            // collider. Both must be live, so once the test fails nothing is left to deliver.
            if (!live(self) || !live(other)) {
                break;
            }
            // Kept from step to step (deliveries never nest: no callback steps the world).
            std::vector<Component*>& receivers = receivers_;
            receivers.clear();
            AppendComponentsOf(self->gameObject(), receivers);
            // A collider below its Rigidbody's object also notifies that object's components. When
            // the two share one object they are already listed, and adding them again would call
            // each twice.
            if (self->rigidbody_ != nullptr && &self->rigidbody_->gameObject() != &self->gameObject()) {
                AppendComponentsOf(self->rigidbody_->gameObject(), receivers);
            }
            Collision collision;
            if (e.type == PhysicsEventType::CollisionEnter) {
                collision.collider = other;
                collision.gameObject = &other->gameObject();
                collision.rigidbody = other->rigidbody_;
                collision.transform = &other->transform();
                collision.point = e.point;
                // Each side sees the contact from its own point of view: the normal points towards
                // the receiver, and the velocity is its own minus the other's. With A moving at
                // (3, 0, 0) and B at (1, 0, 0), A gets (2, 0, 0) and B gets (-2, 0, 0).
                collision.normal = side == 0 ? e.normal : -e.normal;
                collision.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
            }
            for (Component* receiver : receivers) {
                switch (e.type) {
                case PhysicsEventType::TriggerEnter:
                    receiver->OnTriggerEnter(*other);
                    break;
                case PhysicsEventType::TriggerStay:
                    receiver->OnTriggerStay(*other);
                    break;
                case PhysicsEventType::TriggerExit:
                    receiver->OnTriggerExit(*other);
                    break;
                case PhysicsEventType::CollisionEnter:
                    receiver->OnCollisionEnter(collision);
                    break;
                }
            }
        }
    }
}

} // namespace rs
