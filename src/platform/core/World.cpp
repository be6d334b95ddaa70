/*
 * Creates, copies, activates and deletes game objects and delivers their components' callbacks.
 * NewObject links an object into the world's lists; RefreshActivation then wakes what became
 * active, putting components on behaviours_ for the frame phases and on pendingStart_ for Start.
 * Removal is queued by Destroy as a handle with a due time, and FlushDestroyed later resolves it,
 * delivers OnDisable and OnDestroy and frees the memory. suspended_ holds waking back during loads
 * and copies, and flushDepth_ keeps root slots in place during removals. Callbacks may re-enter
 * these methods, so flags such as awakened_ and started_ are set before the callback they guard.
 */
#include "platform/core/World.h"

#include "platform/core/CloneMap.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <exception>

namespace rs {
namespace {

// No exception from a component escapes into the frame loop: it is logged with the object's path.
template <typename Fn> void Guarded(Component& component, const char* phase, Fn&& fn) {
    // The callback is not retried after a throw: an Awake or Start that fails halfway still counts
    // as delivered, and the component carries on in the later phases.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(phase) + " of " + (component.Type() ? component.Type()->name : "component") +
                   " on \"" + component.gameObject().Path() + "\" failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(phase) + " on \"" + component.gameObject().Path() + "\" failed");
    }
}

} // namespace

World::World() = default;

World::~World() {
    // Done in the destructor body, while the members are still alive, because Clear delivers
    // OnDisable and OnDestroy, and those callbacks may use the world.
    Clear();
}

void World::PushMoved(Transform& moved) {
    moved_.push_back(&moved);
}

void World::DropMoved(Transform& gone) {
    // Overwrites with null instead of erasing, so the other entries keep their order; readers of
    // the list have to test for null.
    std::replace(moved_.begin(), moved_.end(), &gone, static_cast<Transform*>(nullptr));
}

void World::TakeMovedTransforms(std::vector<Transform*>& into) {
    into.clear();
    // The caller's emptied vector becomes the new moved_, so two buffers trade places and neither
    // has to grow again from nothing.
    std::swap(into, moved_);
    for (Transform* t : into) {
        if (t != nullptr) {
            // Lowered together with leaving moved_, so the flag keeps saying whether the transform
            // is on the current list.
            t->onMovedList_ = false;
        }
    }
}

// Links the object into the world but delivers no callback and leaves it inactive, so each caller
// chooses when it wakes. A template without a parent is not put among the roots, which keeps it
// out of Find and of scene unloading.
GameObject& World::NewObject(std::string name, Transform* parent, bool isTemplate) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    ref.isTemplate_ = isTemplate;
    // Taken before the push, so it is the slot the object is about to fill. DeleteObject uses it
    // to remove the object without a search.
    ref.worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    index_.AddObject(ref);
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
        // Anything made under a template is a template too, whatever the caller asked for;
        // otherwise part of a template tree could be treated as a live object.
        ref.isTemplate_ = isTemplate || parent->gameObject().isTemplate_;
    } else if (!ref.isTemplate_) {
        AddRoot(ref);
    }
    return ref;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject& object = NewObject(std::move(name), parent, false);
    RefreshActivation(object);
    return object;
}

GameObject& World::CreateTemplateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

GameObject& World::CreateForLoad(std::string name, Transform* parent, bool asTemplate) {
    return NewObject(std::move(name), parent, asTemplate);
}

// Copies a tree without waking it. Unlike Instantiate it sets no world position and does not call
// RefreshActivation, even when the suspension count returns to zero.
GameObject* World::CopyForLoad(const GameObject& source, Transform* parent, bool asTemplate) {
    ++suspended_;
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    GameObject* copy = CloneTree(source, parent, map, components);
    for (const auto& [from, to] : components) {
        for (const FieldInfo& field : from->type_->fields) {
            field.copy(*from, *to, map);
        }
    }
    // CloneTree makes ordinary objects, so the template flag is put on the whole subtree
    // afterwards, and the copy gives up the root slot it took if it had no parent.
    if (asTemplate) {
        std::vector<GameObject*> subtree;
        CollectSubtree(*copy, subtree);
        for (GameObject* o : subtree) {
            o->isTemplate_ = true;
        }
        RemoveRoot(*copy);
    }
    --suspended_;
    return copy;
}

void World::AddRoot(GameObject& object) {
    // An index of -1 means the object is not on the root list, so adding it twice has no effect.
    if (!object.isTemplate_ && object.rootIndex_ == static_cast<size_t>(-1)) {
        object.rootIndex_ = roots_.size();
        roots_.push_back(&object);
    }
}

void World::RemoveRoot(GameObject& object) {
    // Leaves a hole (removal is O(1)); holes are closed once no callback can be iterating.
    if (object.rootIndex_ != static_cast<size_t>(-1)) {
        roots_[object.rootIndex_] = nullptr;
        object.rootIndex_ = static_cast<size_t>(-1);
        ++rootHoles_;
        // Roots() hands out the vector itself. During a flush its slots must not shift under a
        // callback that is iterating it, so closing the hole waits until the flush ends.
        if (flushDepth_ == 0) {
            CompactRoots();
        }
    }
}

void World::CompactRoots() const {
    if (rootHoles_ == 0) {
        return;
    }
    std::erase(roots_, nullptr);
    // Erasing shifts later roots forward, so the stored indexes are renumbered. For example [A,
    // null, B] becomes [A, B] and B's index goes from 2 to 1; a stale 2 would make RemoveRoot
    // write to the wrong slot.
    for (size_t i = 0; i < roots_.size(); ++i) {
        roots_[i]->rootIndex_ = i;
    }
    rootHoles_ = 0;
}

const std::vector<GameObject*>& World::Roots() const {
    if (flushDepth_ == 0) {
        CompactRoots();
    }
    return roots_;
}

// Builds the copied tree parent first and records each source and copy in `map`, without copying
// any field values. `components` collects the pairs so that the caller can copy the fields once
// the whole tree exists. Callers raise suspended_ first and lower it afterwards.
GameObject* World::CloneTree(const GameObject& source, Transform* parent, CloneMap& map,
                             std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject& copy = NewObject(source.name, parent, false);
    // NewObject passes on the flag of a template parent. Copies start out as ordinary objects, and
    // CopyForLoad flags them afterwards where needed.
    copy.isTemplate_ = false;
    index_.Retag(copy, source.tag_);
    copy.layer_ = source.layer_;
    copy.activeSelf_ = source.activeSelf_;
    copy.transform_.localPosition_ = source.transform_.localPosition_;
    copy.transform_.localRotation_ = source.transform_.localRotation_;
    copy.transform_.localScale_ = source.transform_.localScale_;
    // The object, its transform and its components are mapped separately, since a field may refer
    // to any of the three.
    map.Add(&source, &copy);
    map.Add(&source.transform_, &copy.transform_);
    for (const auto& component : source.components_) {
        const ComponentType* type = component->type_;
        if (!type || !type->create) {
            Log::Error("cannot copy an unregistered component on \"" + source.Path() + "\"");
            // Only this component is left out; the object, its other components and its children
            // are still copied. A reference to the skipped component has no counterpart in `map`.
            continue;
        }
        std::unique_ptr<Component> fresh = type->create();
        // Set before Attach, so the component has its final enabled state by the time it can be
        // woken.
        fresh->enabled_ = component->enabled_;
        Component& attached = copy.Attach(std::move(fresh), type);
        map.Add(component.get(), &attached);
        components.emplace_back(component.get(), &attached);
    }
    for (const Transform* child : source.transform_.children_) {
        CloneTree(child->gameObject(), &copy.transform_, map, components);
    }
    return &copy;
}

// Example, with no rotation or scaling: an original at local (1,0,0) under a parent at (10,0,0) is
// copied to world (11,0,0) when `parent` is null, but to local (1,0,0) under `parent` when one is
// given.
GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    const Vec3 position = original.transform_.position();
    const Quat rotation = original.transform_.rotation();
    GameObject* copy = Instantiate(original, position, rotation, parent);
    if (copy && parent) {
        // Without an explicit placement, a copy under a parent keeps the original's local values.
        copy->transform_.SetLocalPosition(original.transform_.localPosition_);
        copy->transform_.SetLocalRotation(original.transform_.localRotation_);
    }
    return copy;
}

// The order matters: build the tree, copy the fields, place the root, then wake. Awake and
// OnEnable therefore see the copied values and the requested placement.
GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    ++suspended_;
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    GameObject* copy = CloneTree(original, parent, map, components);
    // A second pass over the finished tree, because a field may refer to an object or component
    // that is cloned later than its owner.
    for (const auto& [from, to] : components) {
        for (const FieldInfo& field : from->type_->fields) {
            field.copy(*from, *to, map);
        }
    }
    copy->transform_.SetPosition(position);
    copy->transform_.SetRotation(rotation);
    --suspended_;
    // Inside an outer suspension the copy stays asleep, and waking it is left to a later
    // activation.
    if (suspended_ == 0) {
        RefreshActivation(*copy);
    }
    return copy;
}

void World::ResumeActivation(const std::vector<GameObject*>& rootsInOrder) {
    if (suspended_ > 0) {
        --suspended_;
    }
    // Suspensions nest. With two open, the first resume only lowers the count to one and wakes
    // nothing, not even the roots passed to it; the call that reaches zero wakes its own list.
    if (suspended_ > 0) {
        return;
    }
    for (GameObject* root : rootsInOrder) {
        const Ref<GameObject> alive(root);
        if (alive) {
            RefreshActivation(*root);
        }
    }
}

void World::OnAttached(Component& component) {
    // On an inactive object the component just waits: RefreshActivation wakes it when the object
    // becomes active.
    if (component.gameObject_->activeInHierarchy_) {
        WakeComponent(component);
    }
}

// Awake comes once in a component's life, even if the component is disabled; OnEnable follows each
// time it becomes enabled on an active object. Repeated calls are harmless because both steps are
// guarded by flags.
void World::WakeComponent(Component& component) {
    if (!component.awakened_) {
        component.awakened_ = true;
        // Appended at the first wake, so the frame phases visit components in the order they woke.
        // A component that never wakes is never updated.
        behaviours_.push_back(&component);
        pendingStart_.push_back(&component);
        Guarded(component, "Awake", [&] { component.Awake(); });
    }
    // Tested after Awake, which may have disabled the component or switched its object off.
    if (component.enabled_ && component.gameObject_->activeInHierarchy_ && !component.enabledCalled_) {
        EnableComponent(component);
    }
}

void World::EnableComponent(Component& component) {
    component.enabledCalled_ = true;
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DisableComponent(Component& component) {
    // OnDisable answers an earlier OnEnable, so a component that was never enabled gets neither.
    // Clearing the flag first keeps a nested call from delivering it twice.
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void World::RefreshActivation(GameObject& object) {
    // First settle activeInHierarchy for the whole subtree, then deliver the calls parent first:
    // a component waking up finds the active objects below it (a fighter's gun, its health bar).
    // A wake-up may switch other objects on or off, so each depth of these calls has lists of its
    // own, kept from call to call (spare shots go on and off hundreds of times a second).
    if (activationDepth_ == activationScratch_.size()) {
        // A deque keeps references to its elements valid when it grows at the end, so the lists of
        // outer calls survive this.
        activationScratch_.emplace_back();
    }
    ActivationScratch& scratch = activationScratch_[activationDepth_];
    std::vector<GameObject*>& changed = scratch.changed;
    changed.clear();
    MarkActivation(object, changed);
    if (changed.empty()) {
        return;
    }
    std::vector<Ref<GameObject>>& order = scratch.order;
    // Held as Ref, since the callbacks below run arbitrary component code and an object's entry is
    // checked again when its turn comes.
    order.assign(changed.begin(), changed.end());
    // Raised before any callback: if an Awake at depth 0 switches another object on, that call
    // takes slot 1. Sharing slot 0 would overwrite the list being walked here.
    ++activationDepth_;
    for (const Ref<GameObject>& ref : order) {
        GameObject* o = ref.Get();
        if (!o) {
            continue;
        }
        // Reads the state as it is now, not as it was when marked, so an object switched back by
        // an earlier callback gets the calls for its present state.
        if (o->activeInHierarchy_) {
            o->awakened_ = true;
            // Walked by index because an Awake may attach components and make the vector
            // reallocate. One attached that way is already woken by OnAttached, and meeting it
            // again here does nothing.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                if (!ref || !o->activeInHierarchy_) {
                    break; // a component's Awake switched its object off again
                }
                WakeComponent(*o->components_[i]);
            }
        } else {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                DisableComponent(*o->components_[i]);
            }
            routines_.StopAllForObject(o);
        }
    }
    --activationDepth_;
}

void World::MarkActivation(GameObject& object, std::vector<GameObject*>& changed) {
    const Transform* parent = object.transform_.parent_;
    const bool parentActive = parent ? parent->gameObject_->activeInHierarchy_ : true;
    // Four conditions must hold together: switched on itself, parent active (a root counts as
    // having one), not a template, and no suspension open.
    const bool active = object.activeSelf_ && parentActive && !object.isTemplate_ && suspended_ == 0;
    // The walk stops at an object whose state is unchanged, because the children's state depends
    // on it. Switching on a child under an inactive parent thus marks nothing.
    if (active == object.activeInHierarchy_) {
        return;
    }
    object.activeInHierarchy_ = active;
    changed.push_back(&object);
    for (Transform* child : object.transform_.children_) {
        MarkActivation(*child->gameObject_, changed);
    }
}

void World::Destroy(GameObject* object, float delay) {
    if (object) {
        // The delay counts from the time of the last flush. With now_ at 2.0 and a delay of 0.5
        // the entry is due at 2.5; a negative delay is treated as zero. A handle is queued instead
        // of a pointer, as the object may be gone by then.
        destroyQueue_.push_back(PendingDestroy{object->Handle(), now_ + std::max(0.0f, delay)});
    }
}

void World::Destroy(Component* component, float delay) {
    if (component) {
        destroyQueue_.push_back(PendingDestroy{component->Handle(), now_ + std::max(0.0f, delay)});
    }
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because DestroySceneObjects tests only roots; on a child it would
    // have no effect.
    object.transform_.root().gameObject_->persistent_ = true;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        const size_t slash = nameOrPath.find('/');
        const std::string_view rootName = nameOrPath.substr(0, slash);
        // Several roots may share a name, so the search goes on to the next one when the rest of
        // the path is not found below this one. For "A/B/C" the root is "A" and "B/C" is looked up
        // beneath it.
        for (GameObject* root : roots_) {
            if (root && root->name == rootName && root->activeInHierarchy_) {
                Transform* found = root->transform_.Find(nameOrPath.substr(slash + 1));
                if (found && found->gameObject_->activeInHierarchy_) {
                    return found->gameObject_;
                }
            }
        }
        return nullptr;
    }
    // Kept from call to call (a name that is not there walks the whole tree, every frame for some
    // callers): the walk allocates nothing once it has grown.
    thread_local std::vector<const GameObject*> stack;
    stack.clear();
    // Pushed in reverse so that the first root is popped first. With children treated the same way
    // below, objects are visited parent first and in sibling order, and the first match in that
    // order wins.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if (*it) {
            stack.push_back(*it);
        }
    }
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        if (!object->activeInHierarchy_) {
            // Skips the whole subtree, since nothing below an inactive object can be active.
            continue;
        }
        if (object->name == nameOrPath) {
            return const_cast<GameObject*>(object);
        }
        const auto& children = object->transform_.children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back((*it)->gameObject_);
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> result;
    FindGameObjectsWithTag(tag, result);
    return result;
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    // Cleared before the lookup, so an unknown tag gives an empty result and not the caller's old
    // contents.
    out.clear();
    if (const std::vector<GameObject*>* tagged = index_.ObjectsWithTag(tag)) {
        for (GameObject* object : *tagged) {
            if (object->activeInHierarchy_) {
                out.push_back(object);
            }
        }
    }
}

// Unlike FindGameObjectsWithTag there is no activity test, so inactive objects and tagged
// templates can appear in the result.
void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    if (const std::vector<GameObject*>* tagged = index_.ObjectsWithTag(tag)) {
        out.insert(out.end(), tagged->begin(), tagged->end());
    }
}

GameObject* World::FindWithTag(std::string_view tag) const {
    if (const std::vector<GameObject*>* tagged = index_.ObjectsWithTag(tag)) {
        for (GameObject* object : *tagged) {
            if (object->activeInHierarchy_) {
                return object;
            }
        }
    }
    return nullptr;
}

void World::RunStarts() {
    // Start may create objects whose components then start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* component = pendingStart_[i];
        if (!component || component->started_ || IsDead(component)) {
            continue;
        }
        if (!component->isActiveAndEnabled()) {
            // The entry stays in the list, so the component is tried again in each later pass
            // until it is active and enabled.
            continue; // starts once it is enabled
        }
        component->started_ = true;
        pendingStart_[i] = nullptr;
        Guarded(*component, "Start", [&] { component->Start(); });
    }
    std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || c->started_; });
}

void World::RunFixedUpdate() {
    // The count is fixed before the loop, so components woken by a callback are appended beyond it
    // and wait for the next pass. The two update phases below do the same.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        // A set bit in noSteps_ means the component has nothing to do in this phase, so it is
        // passed over. The started_ test keeps any step from running before Start.
        if (c && (c->noSteps_ & Component::kNoFixedUpdate) == 0 && c->started_ && c->isActiveAndEnabled()) {
            Guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
    }
}

void World::RunUpdate() {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        if (c && (c->noSteps_ & Component::kNoUpdate) == 0 && c->started_ && c->isActiveAndEnabled()) {
            Guarded(*c, "Update", [&] { c->Update(); });
        }
    }
}

void World::RunLateUpdate() {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        if (c && (c->noSteps_ & Component::kNoLateUpdate) == 0 && c->started_ && c->isActiveAndEnabled()) {
            Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
        }
    }
}

void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    // A parent goes in before its children; DestroyNow relies on this when it deletes in reverse.
    out.push_back(&object);
    for (Transform* child : object.transform_.children_) {
        CollectSubtree(*child->gameObject_, out);
    }
}

// Removes one component from an object that lives on: OnDisable, OnDestroy if it ever woke, then
// its routines, the hook, the index and finally the memory. The Ref is tested again after each
// callback, in case the callback removed the component itself.
void World::DestroyComponentNow(Component& component) {
    const Ref<Component> alive(&component);
    DisableComponent(component);
    if (alive && component.awakened_) {
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    if (!alive) {
        return;
    }
    routines_.StopAll(component);
    if (onComponentDestroyed_) {
        onComponentDestroyed_(component);
    }
    // The raw pointer stays in behaviours_ and pendingStart_ after the deletion below; this record
    // lets CompactLists find and drop it.
    MarkDead(&component);
    index_.RemoveComponent(component);
    auto& list = component.gameObject_->components_;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        list.erase(it); // deletes the component
    }
}

void World::DestroyNow(GameObject& object) {
    // Stops a nested removal, started from a callback below, from handling the same object a
    // second time.
    if (object.destroying_) {
        return;
    }
    // The list of the subtree in storage kept from the last removal (a removal inside OnDestroy
    // finds it taken and makes its own).
    std::vector<GameObject*> subtree;
    subtree.swap(subtreeScratch_);
    CollectSubtree(object, subtree);
    // The whole subtree is flagged before the first callback, so a nested removal of any part of
    // it returns at once.
    for (GameObject* o : subtree) {
        o->destroying_ = true;
    }
    // Everything in the subtree is disabled before the first OnDestroy, and nothing is freed until
    // all of them have run, so an OnDestroy can still reach its parents, children and siblings.
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            DisableComponent(*o->components_[i]);
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awakened_) {
                Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
        }
    }
    for (GameObject* o : subtree) {
        routines_.StopAllForObject(o);
        for (const auto& c : o->components_) {
            routines_.StopAll(*c);
            if (onComponentDestroyed_) {
                // Called after OnDestroy but before the memory goes, so the listener can still
                // read the component while it drops its own records.
                onComponentDestroyed_(*c);
            }
            MarkDead(c.get());
        }
    }
    // OnDestroy may have re-parented things; detach the subtree root and delete children first.
    object.transform_.DetachFromParent();
    RemoveRoot(object);
    // Reverse order deletes children before the parents listed ahead of them.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        DeleteObject(**it);
    }
    subtree.clear();
    // Keeps the larger of the two buffers. A nested removal may have left one of its own in
    // subtreeScratch_, and the smaller is freed.
    if (subtree.capacity() > subtreeScratch_.capacity()) {
        subtree.swap(subtreeScratch_);
    }
}

void World::DeleteObject(GameObject& object) {
    // Children left over (added during OnDestroy) become roots instead of dangling.
    for (Transform* child : std::vector<Transform*>(object.transform_.children_)) {
        if (!child->gameObject_->destroying_) {
            child->parent_ = nullptr;
            AddRoot(*child->gameObject_);
        }
    }
    object.transform_.children_.clear();
    object.transform_.DetachFromParent();
    RemoveRoot(object);
    index_.RemoveObject(object);
    for (const auto& c : object.components_) {
        index_.RemoveComponent(*c);
    }
    const size_t index = object.worldIndex_;
    if (index < objects_.size() && objects_[index].get() == &object) {
        // The last object moves into the gap, so removal takes constant time but objects_ does not
        // keep creation order. Removing slot 2 of 5 moves the object from slot 4 to slot 2, and
        // its worldIndex_ must follow.
        if (index != objects_.size() - 1) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->worldIndex_ = index;
        }
        objects_.pop_back(); // deletes the object, its transform and components
    }
}

void World::CompactLists() {
    if (deadComponents_.empty()) {
        return;
    }
    std::erase_if(behaviours_, [this](Component* c) { return IsDead(c); });
    // Slots can be null here, as RunStarts empties them before calling Start.
    std::erase_if(pendingStart_, [this](Component* c) { return c && IsDead(c); });
    deadComponents_.clear();
}

// Compares addresses and never reads through the pointer, so it can be asked about a component
// that is already deleted. The list is sorted on the first question after a change, which makes a
// run of deaths cost one sort.
bool World::IsDead(const Component* component) {
    if (deadComponents_.empty()) {
        return false;
    }
    if (!deadSorted_) {
        std::sort(deadComponents_.begin(), deadComponents_.end());
        deadSorted_ = true;
    }
    return std::binary_search(deadComponents_.begin(), deadComponents_.end(), component);
}

void World::MarkDead(const Component* component) {
    deadComponents_.push_back(component);
    deadSorted_ = false;
}

// Carries out removals that are due, in the order they were requested, and sets the time from
// which new delays count.
void World::FlushDestroyed(double gameTime) {
    now_ = gameTime;
    ++flushDepth_;
    // OnDestroy may ask for more removals; those due now are handled in the same flush.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        // The outermost flush keeps its lists from frame to frame; a nested one has its own.
        std::vector<ObjectHandle> nestedDue;
        std::vector<PendingDestroy> nestedLater;
        std::vector<ObjectHandle>& due = flushDepth_ == 1 ? flushDue_ : nestedDue;
        std::vector<PendingDestroy>& later = flushDepth_ == 1 ? flushLater_ : nestedLater;
        due.clear();
        later.clear();
        for (const PendingDestroy& p : destroyQueue_) {
            // The small tolerance absorbs floating-point rounding, so an entry due at exactly this
            // time is not put off for a frame.
            if (p.due <= gameTime + 1e-9) {
                due.push_back(p.handle);
            } else {
                later.push_back(p);
            }
        }
        if (due.empty()) {
            break;
        }
        // Done before any callback, so new requests are added to the waiting entries and the loop
        // over `due` is not disturbed.
        std::swap(destroyQueue_, later);
        for (const ObjectHandle handle : due) {
            // Looked up at its turn, because an earlier removal in this batch may have taken it
            // along, such as a child queued after its parent. A null result fails both casts and
            // is skipped.
            Object* target = Object::Resolve(handle);
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyComponentNow(*component);
            }
        }
    }
    --flushDepth_;
    CompactRoots();
    CompactLists();
}

void World::DestroySceneObjects() {
    CompactRoots();
    // Walks a copy, as removals punch holes in roots_ and callbacks may add to it. Roots created
    // by an OnDestroy are not in the copy and survive this call.
    const std::vector<GameObject*> roots = roots_;
    ++flushDepth_;
    for (GameObject* root : roots) {
        if (Ref<GameObject>(root) && !root->persistent_) {
            DestroyNow(*root);
        }
    }
    --flushDepth_;
    CompactRoots();
    CompactLists();
}

// First removes the root trees with their callbacks, persistent ones included, then deletes what
// is left in objects_ without OnDisable or OnDestroy.
void World::Clear() {
    CompactRoots();
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots) {
        if (Ref<GameObject>(root)) {
            DestroyNow(*root);
        }
    }
    // Requests still waiting for their delay are dropped along with those that OnDestroy has just
    // added.
    destroyQueue_.clear();
    index_.Clear();
    // Templates: no callbacks were ever delivered to them.
    while (!objects_.empty()) {
        GameObject& object = *objects_.back();
        for (const auto& c : object.components_) {
            // Listeners are told about these components too, although they get no OnDestroy.
            if (onComponentDestroyed_) {
                onComponentDestroyed_(*c);
            }
        }
        // Objects made after their parent go before it: links both ways are cut as each goes, so
        // no object keeps a link to one gone already.
        for (Transform* child : object.transform_.children_) {
            child->parent_ = nullptr;
        }
        object.transform_.children_.clear();
        object.transform_.DetachFromParent();
        objects_.pop_back();
    }
    roots_.clear();
    rootHoles_ = 0;
    behaviours_.clear();
    pendingStart_.clear();
    deadComponents_.clear();
}

void World::BroadcastApplicationFocus(bool focus) {
    // The size is read at each step, so a component woken by one of these callbacks is reached in
    // the same broadcast. Unlike the update phases, started_ is not required: a component that is
    // awake but has not had its Start hears it too.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && !IsDead(c) && c->isActiveAndEnabled()) {
            Guarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focus); });
        }
    }
}

void World::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && !IsDead(c) && c->isActiveAndEnabled()) {
            Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

void World::BroadcastApplicationQuit() {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        // Disabled components and those on inactive objects are not told that the application is
        // quitting.
        if (c && !IsDead(c) && c->isActiveAndEnabled()) {
            Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    }
}

} // namespace rs
