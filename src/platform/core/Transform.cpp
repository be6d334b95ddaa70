/*
 * Stores only local placement and works out world placement on demand by walking up the parents,
 * so moving an object never has to visit its descendants. The world setters convert back into the
 * parent's space. Changes of placement end in Touch, which bumps the local version and, if the
 * subtree holds bound colliders, puts the transform on the world's moved list. The collider counts
 * of all ancestors must therefore follow each change of parent.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

namespace rs {

Transform::~Transform() {
    // The world's list refers to this object, so it has to be taken off before it is gone.
    if (onMovedList_) {
        gameObject_->world().DropMoved(*this);
    }
}

void Transform::PushMoved() {
    onMovedList_ = true;
    gameObject_->world().PushMoved(*this);
}

void Transform::AddBoundColliders(int delta) {
    ownBound_ += delta;
    AddBoundBelow(delta);
    NoteMoved(); // a new body is placed at the next sync as any moved one
}

void Transform::AddBoundBelow(int delta) {
    // Starts at this transform itself and goes up to the root, so each count covers the transform
    // and everything below it.
    for (Transform* t = this; t != nullptr; t = t->parent_) {
        t->subtreeBound_ += delta;
    }
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quat& r) {
    // Normalised so that rounding errors do not build up over repeated turns.
    localRotation_ = glm::normalize(r);
    Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    // A per-axis product that ignores rotation, so it is only approximate when a turned child sits
    // under an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& r) {
    // Solves parentRotation * local = r for local, which puts the parent's inverse on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r);
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::SetPositionAndRotationPlaced(const Vec3& p, const Quat& r) {
    // If the transform was listed before, for another reason, it must stay listed, so the old flag
    // is put back. The version is still bumped.
    const bool listed = onMovedList_;
    onMovedList_ = true; // NoteMoved takes it for listed already
    SetPositionAndRotation(p, r);
    onMovedList_ = listed;
}

Mat4 Transform::localToWorldMatrix() const {
    const Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale, then rotate, then move: with scale 2, a quarter turn about z and position (5,0,0),
    // the point (1,0,0) becomes (2,0,0), then (0,2,0), then (5,2,0).
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Undoes the ancestors first, from the root down, and then this transform's own steps in
    // reverse order.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to 0 has no inverse; the result there is 0 instead of infinity or NaN.
    auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return Vec3{safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
                safeDivide(unrotated.z, localScale_.z)};
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vec3& delta, bool relativeToSelf) {
    // TransformDirection only rotates, so a delta of length 1 moves one world unit whatever the
    // scale.
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool relativeToSelf) {
    const Quat q = math::Euler(eulerDegrees);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 direction = worldPoint - position();
    // Compares the squared length, so a target closer than about 1e-6 gives no usable direction
    // and the rotation stays as it is.
    if (glm::dot(direction, direction) > 1e-12f) {
        SetRotation(math::LookRotation(direction, worldUp));
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        return; // would make a cycle
    }
    // Read while the old parent is still attached, since all three depend on its chain.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    // The bound colliders below move with the subtree from the old ancestors to the new ones.
    if (subtreeBound_ != 0 && parent_ != nullptr) {
        parent_->AddBoundBelow(-subtreeBound_);
    }
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        if (subtreeBound_ != 0) {
            newParent->AddBoundBelow(subtreeBound_);
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3{1.0f};
        // Under a parent scaled to 0 no local value can restore the world scale, so that value
        // itself is kept. Otherwise world scale 2 under parent scale 4 gives local 0.5.
        auto safeDivide = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = Vec3{safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                           safeDivide(worldScale.z, parentScale.z)};
    }
    // Needed even when the local values are kept, because the world placement can change with the
    // parent.
    Touch();
    gameObject_->OnParentChanged(wasRoot);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return gameObject_->RootIndex();
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        // The order of roots is not held in a children list, so a root is left where it is.
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts positions after the removal: in [a, b, c], moving a to 1 gives [b, a, c],
    // and 99 puts it last.
    const size_t clamped = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

// Empty parts and "." are skipped, so "a//b" equals "a/b" and an empty path returns this
// transform. The first child with a matching name is taken without backtracking: if two are called
// "a" and only the second has a "b", "a/b" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject_->name == part) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

// Summing lets a move higher up show here without touching descendants: own 3 and parent 2 give 5,
// and after the parent moves once, 6. Only a comparison with an earlier result has meaning.
uint64_t Transform::Version() const {
    uint64_t sum = localVersion_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        sum += t->localVersion_;
    }
    return sum;
}

} // namespace rs
