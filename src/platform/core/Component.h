#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

// Base of every behaviour. The World calls the lifecycle operations below, in this frame order:
// Awake (when the object first becomes active in the hierarchy), OnEnable, Start (before the
// component's first fixed or frame step), FixedUpdate (every 0.02 s physics step), trigger and
// collision calls (after each physics step), Update, LateUpdate, OnDisable, OnDestroy (at the end of
// the frame in which removal was asked). All run on the main thread.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    const ComponentType* Type() const { return type_; }
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base steps mark the component as one without that step, and the world stops calling it
    // (most components of a big battle have no Update of their own). An override must not call them.
    virtual void FixedUpdate() { noSteps_ |= kNoFixedUpdate; }
    virtual void Update() { noSteps_ |= kNoUpdate; }
    virtual void LateUpdate() { noSteps_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;
    friend class WorldIndex;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    static constexpr uint8_t kNoFixedUpdate = 1;
    static constexpr uint8_t kNoUpdate = 2;
    static constexpr uint8_t kNoLateUpdate = 4;
    uint8_t noSteps_ = 0;               // steps found to be the base's empty ones
    uint32_t indexBucket_ = UINT32_MAX; // place in the world's type index
    size_t indexSlot_ = static_cast<size_t>(-1);
};

} // namespace rs

// Component's template members need the complete GameObject.
#include "platform/core/GameObject.h"
