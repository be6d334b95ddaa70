#pragma once

// Scene queries of the current engine's physics world. Results name colliders; queries first bring
// moved transforms' bodies to their poses. Without physics installed they find nothing.

#include "platform/core/Math.h"

#include <limits>
#include <string_view>
#include <vector>

namespace rs {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // Every layer except 2 ("Ignore Raycast").
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Colliders touching the sphere, in creation order, each once.
    static std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius,
                                                uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // The same into the caller's storage (kept from query to query, so a steady frame allocates nothing).
    static void OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                              uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // OverlapSphere's answer (the same colliders in the same order) restricted to colliders whose
    // own object is tagged `tag` or `otherTag` ("" for none), answered from a grid over those
    // colliders that the physics keeps (built at the first such query of a step; see TargetIndex)
    // instead of a search of every collider: the squad's auto-aim and target scans ask hundreds of
    // times a step, among hundreds of shots in flight, and each looks only at the targets near it.
    static void OverlapSphereTagged(const Vec3& centre, float radius, std::string_view tag,
                                    std::string_view otherTag, std::vector<Collider*>& out,
                                    uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // Of OverlapSphereTagged's answer, the collider whose transform's position lies nearest the
    // centre among those `accept` keeps (called with `context`); on equal distances the earlier of
    // the answer's order; colliders at the centre itself are passed over. The grid is searched
    // outwards from the centre and the search stops once nothing farther can be nearer. `accept`
    // only looks (it must not query the physics itself: the search's storage is in use).
    using Accept = bool (*)(const Collider& collider, const void* context);
    static Collider* NearestTagged(const Vec3& centre, float radius, std::string_view tag,
                                   std::string_view otherTag, Accept accept, const void* context,
                                   uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // Nearest hit; a ray starting inside a collider does not hit that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        bool includeTriggers = true);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = true);
    // For a ray from a camera's ScreenPointToRay.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = true);
    static Vec3 gravity();
};

} // namespace rs
