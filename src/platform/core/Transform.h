#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rs {

class GameObject;

// Placement of a game object: local position, rotation and scale relative to its parent, and the
// ordered list of children. Every game object owns exactly one; it lives and dies with it.
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    GameObject& gameObject() const { return *gameObject_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    void SetPositionAndRotation(const Vec3& p, const Quat& r);
    // The same for the physics' write-back of a body's pose when the body's collider is the only
    // bound one in this subtree: that collider is where the pose says already, so the move does not
    // go on the moved list (a battle writes back hundreds of bodies a step).
    void SetPositionAndRotationPlaced(const Vec3& p, const Quat& r);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f, math::kUp)); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;

    void Translate(const Vec3& delta, bool relativeToSelf = true);
    void Rotate(const Vec3& eulerDegrees, bool relativeToSelf = true);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = math::kUp);

    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents this transform (nullptr = root of its scene). With worldPositionStays the world
    // placement is kept, otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A child by name, or a path "a/b/c" below this transform; nullptr when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Bumped whenever this transform or an ancestor moves; systems compare it to skip work.
    uint64_t Version() const;

    // Physics colliders bound to a body on this transform (the physics module counts them). Each
    // transform also counts those of its whole subtree, so a move of a transform that carries none
    // costs nothing, and a move of one that does puts it on the moved list once.
    void AddBoundColliders(int delta);
    int boundColliders() const { return ownBound_; }
    int boundCollidersBelow() const { return subtreeBound_; }
    // Puts this transform on the moved list if its subtree carries a bound collider (a move does it
    // by itself; a change of the object's layer calls it too).
    void NoteMoved() {
        if (subtreeBound_ > 0 && !onMovedList_) {
            PushMoved();
        }
    }
    // The list is the world's (World::TakeMovedTransforms).
    ~Transform() override;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    void Touch() {
        ++localVersion_;
        NoteMoved();
    }
    void PushMoved();
    void AddBoundBelow(int delta);

    GameObject* gameObject_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t localVersion_ = 0;
    int ownBound_ = 0;
    int subtreeBound_ = 0;
    bool onMovedList_ = false;
};

} // namespace rs
