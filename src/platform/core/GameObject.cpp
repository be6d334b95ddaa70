/*
 * Makes the changes to an object that its World has to know about: tag, layer, active flag,
 * components and place in the hierarchy. Each call sets what the object itself holds, then hands
 * on to the World, its index or the Transform for the rest. Templates stay out of activation:
 * their flags and components are recorded, but the World's activation and attach steps are
 * skipped.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

#include <algorithm>

namespace rs {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(const std::string& tag) {
    world_->index_.Retag(*this, tag);
}

void GameObject::SetLayer(int layer) {
    const int clamped = std::clamp(layer, 0, 31);
    // The clamped value is compared, so on layer 31 a request for 40 changes nothing.
    if (clamped != layer_) {
        layer_ = clamped;
        transform_.NoteMoved(); // colliders follow their object's layer at the next sync
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (!isTemplate_) {
        world_->RefreshActivation(*this);
    }
}

bool GameObject::IsPersistent() const {
    return transform_.parent() ? const_cast<Transform&>(transform_).root().gameObject().persistent_
                               : persistent_;
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        path = t->gameObject().name + "/" + path;
    }
    return path;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        return nullptr;
    }
    return &Attach(type.create(), &type);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType* type) {
    Component& ref = *component;
    // Owner and type are set before the index and the World receive the component, so neither
    // meets it without them.
    ref.gameObject_ = this;
    ref.type_ = type;
    components_.push_back(std::move(component));
    world_->index_.AddComponent(ref);
    if (!isTemplate_) {
        world_->OnAttached(ref);
    }
    return ref;
}

void GameObject::OnParentChanged(bool wasRoot) {
    const bool isRoot = transform_.parent() == nullptr;
    if (wasRoot && !isRoot) {
        world_->RemoveRoot(*this);
    } else if (!wasRoot && isRoot) {
        world_->AddRoot(*this);
    }
    if (!isTemplate_) {
        world_->RefreshActivation(*this);
    }
}

int GameObject::RootIndex() const {
    world_->Roots(); // closes holes, so the index is the position
    // -1 marks an object with no place among the roots; it reports 0.
    return rootIndex_ == static_cast<size_t>(-1) ? 0 : static_cast<int>(rootIndex_);
}

} // namespace rs
