#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class World;
struct ComponentType;

// A scene object: name, tag, layer, active flag, transform and components. Created and owned by the
// World (never with new); removed with World::Destroy at the end of the frame.
class GameObject final : public Object {
public:
    std::string name;

    GameObject(World& world, std::string objectName);
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time) and OnEnable on the components of every object of the
    // subtree that becomes active in the hierarchy; deactivation runs OnDisable and stops routines.
    void SetActive(bool active);

    // Templates are never awake and never updated; they are only copied.
    bool IsTemplate() const { return isTemplate_; }
    bool IsPersistent() const;
    bool IsDestroying() const { return destroying_; }
    // "Root/Child/Grandchild".
    std::string Path() const;
    // The file a template root was loaded from; "" for everything else.
    const std::string& TemplatePath() const { return templatePath_; }

    template <typename T> T& AddComponent();
    Component* AddComponent(const ComponentType& type);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <typename T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                result.push_back(typed);
            }
        }
        return result;
    }
    // This object first, then its children depth first; inactive objects only when asked.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const Transform* child : transform_.children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren(result, includeInactive);
        return result;
    }
    // The same into `out` (cleared first), for callers that keep the storage.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    friend class TemplateLibrary;
    friend class WorldIndex;
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                out.push_back(typed);
            }
        }
        for (const Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(out, includeInactive);
        }
    }
    Component& Attach(std::unique_ptr<Component> component, const ComponentType* type);
    void OnParentChanged(bool wasRoot);
    int RootIndex() const;

    World* world_;
    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool persistent_ = false;
    bool destroying_ = false;
    bool awakened_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::string templatePath_;
    size_t worldIndex_ = 0;
    size_t rootIndex_ = static_cast<size_t>(-1);
    size_t tagSlot_ = static_cast<size_t>(-1); // place in the world's tag index
};

} // namespace rs

#include "platform/core/TypeRegistry.h"

namespace rs {
template <typename T> T& GameObject::AddComponent() {
    auto component = std::make_unique<T>();
    T& ref = *component;
    Attach(std::move(component), TypeRegistry::Instance().Find(typeid(T)));
    return ref;
}
} // namespace rs

namespace rs {
template <typename T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
} // namespace rs
