/*
 * Connects a controller's state machine to a game object. Setting the path only marks the
 * controller as not loaded; the next use, be it a parameter call, Awake or Tick, loads it through
 * EnsureLoaded. While enabled, the component is listed with the AnimationSystem, whose pass calls
 * Tick to advance the evaluator, apply its pose and send its events.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"

namespace rs {

// The two operations let a clip event named "SetTrigger" or "ResetTrigger" change a trigger of
// this same animator. They go through wrappers that drop the bool result.
void Animator::Register(TypeBuilder<Animator>& type) {
    type.Property("controller", &Animator::controllerPath, &Animator::SetControllerPath,
                  "The animation controller file (\"controllers/...json\").")
        .Field("speed", &Animator::speed, "Playback speed, times normal; 0 to 3.", {0})
        .Operation("SetTrigger", &Animator::FireTrigger)
        .Operation("ResetTrigger", &Animator::ClearTrigger);
}

void Animator::SetControllerPath(std::string path) {
    controllerPath_ = std::move(path);
    // Loading waits for the next use. Setting the same path again also reloads, as the paths are
    // not compared.
    loaded_ = false;
}

void Animator::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    // Set whatever the load gives, so a controller that cannot be had is not asked for again every
    // frame, but only after SetControllerPath.
    loaded_ = true;
    evaluator_.SetController(controllerPath_.empty() ? nullptr
                                                     : AnimationAssets::Controller(controllerPath_));
    // The new controller may have as many bindings as the old one, which Apply could not tell
    // apart by size.
    targets_.Reset();
}

AnimatorEvaluator& Animator::evaluator() {
    EnsureLoaded();
    return evaluator_;
}

// This and the calls below go through evaluator(), so a parameter set before Awake reaches the
// loaded controller.
bool Animator::SetBool(const std::string& name, bool value) {
    return evaluator().SetBool(name, value);
}
bool Animator::SetFloat(const std::string& name, float value) {
    return evaluator().SetFloat(name, value);
}
bool Animator::SetInteger(const std::string& name, int value) {
    return evaluator().SetInteger(name, value);
}
bool Animator::SetTrigger(const std::string& name) {
    return evaluator().SetTrigger(name);
}
bool Animator::ResetTrigger(const std::string& name) {
    return evaluator().ResetTrigger(name);
}
bool Animator::GetBool(const std::string& name) {
    return evaluator().GetBool(name);
}
float Animator::GetFloat(const std::string& name) {
    return evaluator().GetFloat(name);
}
int Animator::GetInteger(const std::string& name) {
    return evaluator().GetInteger(name);
}

void Animator::Awake() {
    // Loads ahead of the first Tick, which would otherwise do it in the middle of a frame.
    EnsureLoaded();
}

void Animator::OnEnable() {
    // Without a current engine or an animation system the component is not listed, and moves only
    // if Tick is called directly.
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<AnimationSystem>()) {
            system->Add(*this);
        }
    }
}

void Animator::OnDisable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<AnimationSystem>()) {
            system->Remove(*this);
        }
    }
}

void Animator::Tick(float dt) {
    EnsureLoaded();
    if (!evaluator_.Controller()) {
        return;
    }
    // At speed 1.5 a frame of 0.02 s advances the machine by 0.03 s.
    evaluator_.Update(dt * speed);
    // The pose goes out before the events, so operations find the parts where this frame puts
    // them.
    targets_.Apply(transform(), evaluator_.Pose());
    if (!evaluator_.Events().empty()) {
        // Operations may change this animator; deliver from a copy of the list.
        const std::vector<const AnimationEvent*> events = evaluator_.Events();
        targets_.SendEvents(gameObject(), events);
    }
}

} // namespace rs
