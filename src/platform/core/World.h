#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/WorldIndex.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace rs {

// Owns every game object (scene objects, persistent objects and template trees) and runs their
// components' lifecycle. Creation during callbacks is allowed; destruction is always deferred to the
// end of the frame (FlushDestroyed), which skips what is already gone, so destroying twice is harmless.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new, empty, active object (active in the hierarchy when its parent is).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` and its subtree: same scene-set field values, run-time state from the
    // components' defaults, references inside the tree remapped into the copy. A copy of an inactive
    // original is created inactive; its components wake when it is activated.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Removal at the end of this frame, or at the first frame end after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // First active object with this name, or the active object at path "A/B/C"; nullptr if none.
    GameObject* Find(std::string_view nameOrPath) const;
    // Active objects with this tag, in creation order (from the tag index, no walk over the objects).
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Every object with this tag, inactive ones included, in creation order; and a count that goes
    // up with every change of an object's tag.
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    uint64_t TagChanges() const { return index_.TagChanges(); }
    // Components of type T (or derived from it) on active objects, in creation order (from the type
    // index). The overload with `out` reuses the caller's storage.
    template <typename T> void FindObjectsOfType(std::vector<T*>& out) const {
        out.clear();
        std::vector<Component*>& found = typeScratch_;
        found.clear();
        index_.CollectComponents(typeid(T), &IsA<T>, found);
        for (Component* c : found) {
            if (c->gameObject().activeInHierarchy()) {
                out.push_back(dynamic_cast<T*>(c));
            }
        }
        found.clear();
    }
    template <typename T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> result;
        FindObjectsOfType(result);
        return result;
    }
    template <typename T> T* FindObjectOfType() const {
        std::vector<Component*> found;
        index_.CollectComponents(typeid(T), &IsA<T>, found);
        for (Component* c : found) {
            if (c->gameObject().activeInHierarchy()) {
                return dynamic_cast<T*>(c);
            }
        }
        return nullptr;
    }

    // Root objects in creation (file) order. While removals are being carried out (inside OnDestroy)
    // the list may hold null entries.
    const std::vector<GameObject*>& Roots() const;
    size_t ObjectCount() const { return objects_.size(); }
    size_t ComponentCount() const { return behaviours_.size(); }
    RoutineScheduler& Routines() { return routines_; }

    // While suspended, objects do not wake; Resume activates the given roots in order.
    void SuspendActivation() { ++suspended_; }
    void ResumeActivation(const std::vector<GameObject*>& rootsInOrder);
    GameObject& CreateTemplateObject(std::string name, Transform* parent);
    // For loaders: a new object, or a copy of `source`, that does not wake (a template object when
    // asTemplate, else one that wakes with ResumeActivation). Local placement is copied as it is.
    GameObject& CreateForLoad(std::string name, Transform* parent, bool asTemplate);
    GameObject* CopyForLoad(const GameObject& source, Transform* parent, bool asTemplate);

    // Frame phases (see Engine).
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed(double gameTime);
    // Destroys every object that is not persistent and not a template, at once (scene unload).
    void DestroySceneObjects();
    // Destroys everything, templates included.
    void Clear();

    void BroadcastApplicationFocus(bool focus);
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    // The transforms moved since the last call whose subtrees carry a bound physics collider, each
    // once (Transform::NoteMoved): swapped into `into`, the list left empty. Transforms destroyed
    // meanwhile are nulls.
    void TakeMovedTransforms(std::vector<Transform*>& into);

    // Notifications for systems (physics, navigation, rendering) that track components.
    void SetComponentHooks(std::function<void(Component&)> onDestroyed) {
        onComponentDestroyed_ = std::move(onDestroyed);
    }

private:
    void PushMoved(Transform& moved);
    void DropMoved(Transform& gone);

    template <typename T> static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }

    friend class GameObject;
    friend class Component;
    friend class Transform;

    GameObject& NewObject(std::string name, Transform* parent, bool isTemplate);
    GameObject* CloneTree(const GameObject& source, Transform* parent, CloneMap& map,
                          std::vector<std::pair<const Component*, Component*>>& components);
    void OnAttached(Component& component);
    void RefreshActivation(GameObject& object);
    void MarkActivation(GameObject& object, std::vector<GameObject*>& changed);
    void WakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void RemoveRoot(GameObject& object);
    void AddRoot(GameObject& object);
    void DeleteObject(GameObject& object);
    void CompactLists();
    void CompactRoots() const;

    std::vector<std::unique_ptr<GameObject>> objects_;
    mutable std::vector<GameObject*> roots_;
    mutable size_t rootHoles_ = 0;
    int flushDepth_ = 0;
    std::vector<Component*> behaviours_;
    std::vector<Component*> pendingStart_;
    // Components destroyed since the lists were last compacted: a vector kept between frames (a set
    // made a node for every death), sorted when it is searched.
    std::vector<const Component*> deadComponents_;
    bool deadSorted_ = true;
    std::vector<GameObject*> subtreeScratch_;
    bool IsDead(const Component* component);
    void MarkDead(const Component* component);
    struct PendingDestroy {
        ObjectHandle handle;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    RoutineScheduler routines_;
    std::function<void(Component&)> onComponentDestroyed_;
    double now_ = 0.0;
    int suspended_ = 0;
    mutable WorldIndex index_;
    mutable std::vector<Component*> typeScratch_;
    struct ActivationScratch {
        std::vector<GameObject*> changed;
        std::vector<Ref<GameObject>> order;
    };
    std::deque<ActivationScratch> activationScratch_; // one per depth of RefreshActivation
    size_t activationDepth_ = 0;
    std::vector<ObjectHandle> flushDue_;
    std::vector<PendingDestroy> flushLater_;
    std::vector<Transform*> moved_;
};

} // namespace rs
