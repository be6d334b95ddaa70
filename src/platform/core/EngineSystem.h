#pragma once

namespace rs {

class Component;

// A per-engine service with hooks at fixed points of the frame (physics, navigation, animation,
// particles, audio, interface, rendering). Systems run in ascending Order() at each hook.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }
    // The objects of a newly loaded scene exist with their data but are not awake yet.
    virtual void OnSceneBuilt() {}
    // The current scene's objects are about to be destroyed.
    virtual void OnSceneUnloading() {}
    // Once per physics step, after every component's FixedUpdate.
    virtual void FixedStep() {}
    // After the frame step (Update) and the routines waiting for the frame.
    virtual void Frame() {}
    // After LateUpdate.
    virtual void LateFrame() {}
    // Drawing; never called in headless runs.
    virtual void Render() {}
    // A component is about to be deleted (its OnDestroy has run).
    virtual void OnComponentDestroyed(Component& /*component*/) {}
};

} // namespace rs
