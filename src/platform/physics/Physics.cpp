/*
 * Answers scene queries by passing them to the current physics system and turning the body ids
 * that come back into colliders. Each query goes through Synced first, so that it sees transforms
 * moved since the last step. The plain sphere and ray queries go to the physics world, while the
 * tagged ones go to the PhysicsSystem and its kept lists. Gravity is the exception: it is read
 * from the project settings.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

#include <cmath>

namespace rs {

namespace {

// Returns null when there is no current engine or it has no physics system, and callers turn that
// into an empty answer. A query that skipped this call would test bodies at the poses of the last
// sync.
PhysicsSystem* Synced() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system != nullptr) {
        system->SyncTransforms();
    }
    return system;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
    std::vector<Collider*> result;
    OverlapSphere(centre, radius, result, layerMask, includeTriggers);
    return result;
}

void Physics::OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                            bool includeTriggers) {
    // Cleared before the physics system is looked up, so the caller gets an empty list rather than
    // old results when there is none.
    out.clear();
    PhysicsSystem* system = Synced();
    if (system == nullptr) {
        return;
    }
    // Keeps its capacity from call to call on each thread. It is not cleared here, so the world's
    // query has to replace the contents.
    thread_local std::vector<uint32_t> ids;
    system->world().OverlapSphere(centre, radius, layerMask, includeTriggers, ids);
    for (uint32_t id : ids) {
        // An id without a registered collider is dropped, so the list holds no null pointers.
        if (Collider* c = system->FindCollider(id)) {
            out.push_back(c);
        }
    }
}

void Physics::OverlapSphereTagged(const Vec3& centre, float radius, std::string_view tag,
                                  std::string_view otherTag, std::vector<Collider*>& out, uint32_t layerMask,
                                  bool includeTriggers) {
    out.clear();
    PhysicsSystem* system = Synced();
    if (system == nullptr) {
        return;
    }
    thread_local std::vector<uint32_t> ids;
    system->OverlapTagged(centre, radius, tag, otherTag, layerMask, includeTriggers, ids);
    for (uint32_t id : ids) {
        if (Collider* c = system->FindCollider(id)) {
            out.push_back(c);
        }
    }
}

Collider* Physics::NearestTagged(const Vec3& centre, float radius, std::string_view tag,
                                 std::string_view otherTag, Accept accept, const void* context,
                                 uint32_t layerMask, bool includeTriggers) {
    // The search itself runs in PhysicsSystem::NearestTagged; null means that nothing qualified or
    // that there is no physics system.
    PhysicsSystem* system = Synced();
    if (system == nullptr) {
        return nullptr;
    }
    return system->NearestTagged(centre, radius, tag, otherTag, layerMask, includeTriggers, accept, context);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool includeTriggers) {
    PhysicsSystem* system = Synced();
    if (system == nullptr) {
        return false;
    }
    const std::optional<RayHit> found =
        system->world().Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
    // A hit whose id has no registered collider counts as a miss; no farther hit is looked for.
    // The caller's hit is written only after this check, so a false result leaves it as it was.
    Collider* c = found ? system->FindCollider(found->userId) : nullptr;
    if (c == nullptr) {
        return false;
    }
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = &c->transform();
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      bool includeTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      bool includeTriggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, includeTriggers);
}

// Falls back to 9.81 downwards along y when no engine is current.
Vec3 Physics::gravity() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->project().gravity : Vec3{0.0f, -9.81f, 0.0f};
}

} // namespace rs
