#pragma once

#include "platform/animation/AnimationPose.h"
#include "platform/animation/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The run-time state of one animated object: parameter values, the current state and its time, a
// cross-fade in progress, the events passed and the pose of the last update.
//
// Each Update(dt):
//  1. on the first update the default state is entered (its events at time 0 are reported);
//  2. the current state (and a fading-in state) advance by dt × state speed; the events passed are
//     reported, on every loop of a looping clip;
//  3. when no cross-fade runs, the first transition whose conditions hold (any-state transitions
//     first, then those of the current state, each in file order) fires: its triggers are consumed,
//     and the destination is entered at once (duration 0) or faded in over `duration` seconds;
//  4. the pose is sampled (blended during a fade).
// Triggers stay set until a transition consumes them or ResetTrigger clears them.
class AnimatorEvaluator {
public:
    AnimatorEvaluator() = default;
    explicit AnimatorEvaluator(std::shared_ptr<const AnimatorController> controller);

    // Replaces the controller and starts over from its defaults (null: nothing animates).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Parameters by name. An unknown name or a parameter of another kind logs a warning (once per
    // name) and returns false. SetBool on a trigger sets or clears the trigger.
    bool SetFloat(std::string_view name, float value);
    bool SetInteger(std::string_view name, int value);
    bool SetBool(std::string_view name, bool value);
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const; // for a trigger: whether it is set

    void Update(float dt);
    // Back to the default state (entered at the next update) and the default parameter values.
    void Reset();
    // Switches to `state` at once, at `normalizedTime`; false for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0.0f);

    // The events passed in the last Update, in order. Pointers stay valid until the controller changes.
    const std::vector<const AnimationEvent*>& Events() const { return events_; }
    // Values written by the last Update; bindings are the controller's.
    const AnimationPose& Pose() const { return pose_; }

    int CurrentState() const { return current_.state; } // -1 before the first update
    std::string_view CurrentStateName() const;
    float CurrentNormalizedTime() const { return NormalizedTime(current_); }
    bool IsInTransition() const { return next_.state >= 0; }
    int NextState() const { return next_.state; }

private:
    struct Playing {
        int state = -1;
        float time = 0.0f; // seconds of clip time since the state was entered
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    int Lookup(std::string_view name, AnimatorParameterType wanted, bool triggerAsBool) const;
    void Warn(std::string_view name, const char* problem) const;
    float LengthOf(const Playing& playing) const;
    float NormalizedTime(const Playing& playing) const;
    void Enter(Playing& playing, uint32_t state, float normalizedTime);
    void Advance(Playing& playing, float dt);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool ExitTimeReached(const AnimatorTransition& transition, float previousNormalized) const;
    void TryTransition(float previousNormalized);
    void SampleState(const Playing& playing, AnimationPose& pose) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    Playing current_;
    Playing next_;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool entered_ = false;
    int pendingState_ = -1;
    float pendingTime_ = 0.0f;
    std::vector<const AnimationEvent*> events_;
    AnimationPose pose_;
    AnimationPose fadePose_;
    mutable std::vector<std::string> warned_;
};

} // namespace rs
