/*
 * Plays a shared, read-only controller for one object: it keeps the parameter values, moves clip
 * time forward, fires transitions and produces a pose and a list of events. Setters only store
 * values; their effect shows at the next Update. Update enters a pending or default state,
 * advances time, then either continues a running cross-fade or looks for a transition, and finally
 * samples. The playing slot current_ is the source and next_ the destination of a fade, with a
 * state of -1 meaning that the slot is empty. Parameter values and pose slots are addressed by the
 * controller's own indices, so both are rebuilt when the controller changes.
 */
#include "platform/animation/AnimatorEvaluator.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rs {

AnimatorEvaluator::AnimatorEvaluator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Events point into clips held by the controller, so the old list is dropped along with it. Both
// poses start as copies of the binding pose, which gives them the slots that trackBindings refers
// to.
void AnimatorEvaluator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    events_.clear();
    if (controller_) {
        pose_ = controller_->BindingPose();
        fadePose_ = controller_->BindingPose();
        events_.reserve(16);
    } else {
        pose_ = AnimationPose{};
        fadePose_ = AnimationPose{};
    }
    Reset();
}

// Refills values_ in the order of Parameters(), so one index serves both. A Play request that has
// not yet been carried out is dropped, and clearing entered_ makes the next Update enter the
// default state.
void AnimatorEvaluator::Reset() {
    values_.clear();
    if (controller_) {
        for (const AnimatorParameter& parameter : controller_->Parameters()) {
            values_.push_back(Value{parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
        }
    }
    current_ = Playing{};
    next_ = Playing{};
    fadeElapsed_ = fadeDuration_ = 0.0f;
    entered_ = false;
    pendingState_ = -1;
    pose_.ClearWritten();
}

// Only records the request; Update carries it out. A second call before then replaces the first,
// and an unknown name leaves an earlier request in place.
bool AnimatorEvaluator::Play(std::string_view state, float normalizedTime) {
    const int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0) {
        Warn(state, "is not a state of this controller");
        return false;
    }
    pendingState_ = index;
    pendingTime_ = normalizedTime;
    return true;
}

// Remembers each name it has reported, so a call repeated every frame does not flood the log. The
// list is mutable because the const getters warn too.
void AnimatorEvaluator::Warn(std::string_view name, const char* problem) const {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) {
        return;
    }
    warned_.emplace_back(name);
    Log::Warning("Animator: \"" + std::string(name) + "\" " + problem);
}

// Common gate for the setters and getters: returns the parameter's index, or -1 after a warning.
// Types are not converted, so SetInteger on a float parameter fails. triggerAsBool is the one
// exception and lets the bool accessors reach triggers, which share the field `b`.
int AnimatorEvaluator::Lookup(std::string_view name, AnimatorParameterType wanted, bool triggerAsBool) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Warn(name, "is not a parameter of this controller");
        return -1;
    }
    const AnimatorParameterType type = controller_->Parameters()[static_cast<size_t>(index)].type;
    const bool fits = type == wanted || (triggerAsBool && wanted == AnimatorParameterType::Bool &&
                                         type == AnimatorParameterType::Trigger);
    if (!fits) {
        Warn(name, "is a parameter of another type");
        return -1;
    }
    return index;
}

bool AnimatorEvaluator::SetFloat(std::string_view name, float value) {
    const int index = Lookup(name, AnimatorParameterType::Float, false);
    if (index >= 0) {
        values_[static_cast<size_t>(index)].f = value;
    }
    return index >= 0;
}

bool AnimatorEvaluator::SetInteger(std::string_view name, int value) {
    const int index = Lookup(name, AnimatorParameterType::Int, false);
    if (index >= 0) {
        values_[static_cast<size_t>(index)].i = value;
    }
    return index >= 0;
}

bool AnimatorEvaluator::SetBool(std::string_view name, bool value) {
    const int index = Lookup(name, AnimatorParameterType::Bool, true);
    if (index >= 0) {
        values_[static_cast<size_t>(index)].b = value;
    }
    return index >= 0;
}

bool AnimatorEvaluator::SetTrigger(std::string_view name) {
    const int index = Lookup(name, AnimatorParameterType::Trigger, false);
    if (index >= 0) {
        values_[static_cast<size_t>(index)].b = true;
    }
    return index >= 0;
}

bool AnimatorEvaluator::ResetTrigger(std::string_view name) {
    const int index = Lookup(name, AnimatorParameterType::Trigger, false);
    if (index >= 0) {
        values_[static_cast<size_t>(index)].b = false;
    }
    return index >= 0;
}

// An unknown name or wrong type yields 0, the same as a genuine zero; only the warning tells them
// apart.
float AnimatorEvaluator::GetFloat(std::string_view name) const {
    const int index = Lookup(name, AnimatorParameterType::Float, false);
    return index >= 0 ? values_[static_cast<size_t>(index)].f : 0.0f;
}

int AnimatorEvaluator::GetInteger(std::string_view name) const {
    const int index = Lookup(name, AnimatorParameterType::Int, false);
    return index >= 0 ? values_[static_cast<size_t>(index)].i : 0;
}

bool AnimatorEvaluator::GetBool(std::string_view name) const {
    const int index = Lookup(name, AnimatorParameterType::Bool, true);
    return index >= 0 && values_[static_cast<size_t>(index)].b;
}

// The view refers to the name stored in the controller, so it must not outlive it. It is empty
// until the first Update enters a state.
std::string_view AnimatorEvaluator::CurrentStateName() const {
    if (!controller_ || current_.state < 0) {
        return {};
    }
    return controller_->States()[static_cast<size_t>(current_.state)].name;
}

// Never returns 0, so NormalizedTime can divide by it. The slot must hold a valid state.
float AnimatorEvaluator::LengthOf(const Playing& playing) const {
    const AnimatorControllerState& state = controller_->States()[static_cast<size_t>(playing.state)];
    // An empty or zero-length state counts time in seconds, so exit times still work on it.
    return state.clip && state.clip->Length() > 0.0f ? state.clip->Length() : 1.0f;
}

float AnimatorEvaluator::NormalizedTime(const Playing& playing) const {
    if (!controller_ || playing.state < 0) {
        return 0.0f;
    }
    return playing.time / LengthOf(playing);
}

// The state is set before the time because LengthOf reads it: 0.5 on a two-second clip starts at 1
// second. Events at time 0 are reported here, and only when playback starts exactly there; a later
// start skips them.
void AnimatorEvaluator::Enter(Playing& playing, uint32_t state, float normalizedTime) {
    playing.state = static_cast<int>(state);
    playing.time = std::max(normalizedTime, 0.0f) * LengthOf(playing);
    const auto& clip = controller_->States()[state].clip;
    if (clip && playing.time == 0.0f) {
        for (const AnimationEvent& event : clip->Events()) {
            if (event.time <= 0.0f) {
                events_.push_back(&event);
            }
        }
    }
}

// The speed parameter is held at 0 or above, so it can stop a state but not reverse it. With speed
// 1.5, parameter 2 and dt 0.1, time grows by 0.3 seconds. Time is not wrapped at the end of a
// loop, which is why normalised time can pass 1.
void AnimatorEvaluator::Advance(Playing& playing, float dt) {
    const AnimatorControllerState& state = controller_->States()[static_cast<size_t>(playing.state)];
    const float previous = playing.time;
    float speed = state.speed;
    if (state.speedParameter >= 0) {
        speed *= std::max(values_[static_cast<size_t>(state.speedParameter)].f, 0.0f);
    }
    playing.time += dt * speed;
    if (state.clip) {
        state.clip->EventsCrossed(previous, playing.time,
                                  [this](const AnimationEvent& event) { events_.push_back(&event); });
    }
}

// An empty list holds, leaving the decision to the exit time. Indices and mode/type pairs were
// validated by FromJson and are used directly.
bool AnimatorEvaluator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const Value& value = values_[condition.parameter];
        const bool isInt = controller_->Parameters()[condition.parameter].type == AnimatorParameterType::Int;
        // Ints are compared as floats for greater and less, so 3 is greater than a threshold of
        // 2.5.
        const float number = isInt ? static_cast<float>(value.i) : value.f;
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If:
            holds = value.b;
            break;
        case AnimatorConditionMode::IfNot:
            holds = !value.b;
            break;
        case AnimatorConditionMode::Greater:
            holds = number > condition.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = number < condition.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // The threshold is stored as a float and rounded to the nearest int: 2.6 compares as
            // 3.
            holds = value.i == static_cast<int>(std::lround(condition.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            holds = value.i != static_cast<int>(std::lround(condition.threshold));
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// previousNormalized is the time of the current state before this update's advance; the looping
// case needs both ends of the step.
bool AnimatorEvaluator::ExitTimeReached(const AnimatorTransition& transition,
                                        float previousNormalized) const {
    if (!transition.exitTime) {
        return true;
    }
    const float exit = *transition.exitTime;
    const float now = NormalizedTime(current_);
    const auto& clip = controller_->States()[static_cast<size_t>(current_.state)].clip;
    // With exit 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so it
    // fires; the next step, 1.8 to 1.9, gives 1 against 1 and does not. If the conditions fail in
    // that one update, the transition waits for the next loop. The second test covers exit 0 on a
    // state that has just started, where no whole number is crossed.
    if (clip && clip->IsLooping() && exit < 1.0f) {
        // Once per loop: the point exit + k was passed during this update for some whole k.
        return std::floor(now - exit) > std::floor(previousNormalized - exit) ||
               (previousNormalized == 0.0f && exit == 0.0f);
    }
    // For other states, and for exits of 1 or more, this stays true once reached. Exit 3 on a
    // looping clip means after three full loops.
    return now >= exit;
}

void AnimatorEvaluator::TryTransition(float previousNormalized) {
    const AnimatorTransition* chosen = nullptr;
    // Pass 0 looks at any-state transitions and pass 1 at those of the current state, so the
    // former win whatever their place in the file.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        const int from = pass == 0 ? AnimatorTransition::kAnyState : current_.state;
        for (const AnimatorTransition& transition : controller_->Transitions()) {
            if (transition.from != from) {
                continue;
            }
            // Without this an any-state transition whose condition stays true would restart its
            // own destination on each update. A transition that names its source may lead back to
            // it freely.
            if (from == AnimatorTransition::kAnyState && !transition.canTransitionToSelf &&
                static_cast<int>(transition.to) == current_.state) {
                continue;
            }
            if (ConditionsHold(transition) && ExitTimeReached(transition, previousNormalized)) {
                chosen = &transition;
                break;
            }
        }
    }
    if (!chosen) {
        return;
    }
    // Only the triggers of the chosen transition are cleared; one that a rejected transition was
    // waiting for stays set.
    for (const AnimatorCondition& condition : chosen->conditions) {
        if (controller_->Parameters()[condition.parameter].type == AnimatorParameterType::Trigger) {
            values_[condition.parameter].b = false;
        }
    }
    // next_ is filled only when the duration is above 0, and Update depends on that when it
    // divides by fadeDuration_.
    if (chosen->duration <= 0.0f) {
        Enter(current_, chosen->to, chosen->offset);
    } else {
        Enter(next_, chosen->to, chosen->offset);
        fadeElapsed_ = 0.0f;
        fadeDuration_ = chosen->duration;
    }
}

// Writes only the slots that this state's clip animates; a state without a clip writes none.
void AnimatorEvaluator::SampleState(const Playing& playing, AnimationPose& pose) const {
    const AnimatorControllerState& state = controller_->States()[static_cast<size_t>(playing.state)];
    if (!state.clip) {
        return;
    }
    const float t = state.clip->LocalTime(playing.time);
    const std::vector<ClipTrack>& tracks = state.clip->Tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        pose.Set(state.trackBindings[i], AnimationClip::Evaluate(tracks[i], t));
    }
}

// Expects the caller to collect Events() and Pose() before the next call, since both are cleared
// first, even without a controller.
void AnimatorEvaluator::Update(float dt) {
    events_.clear();
    pose_.ClearWritten();
    if (!controller_) {
        return;
    }
    dt = std::max(dt, 0.0f);
    // Play takes precedence over the default state and abandons a running fade by emptying next_.
    // The state entered is then advanced by dt in this same update.
    if (pendingState_ >= 0) {
        next_ = Playing{};
        Enter(current_, static_cast<uint32_t>(pendingState_), pendingTime_);
        pendingState_ = -1;
        entered_ = true;
    } else if (!entered_) {
        Enter(current_, controller_->DefaultState(), 0.0f);
        entered_ = true;
    }

    // Must be taken after entering and before advancing, as ExitTimeReached compares it with the
    // time after the step.
    const float previousNormalized = NormalizedTime(current_);
    Advance(current_, dt);
    if (next_.state >= 0) {
        Advance(next_, dt);
        fadeElapsed_ += dt;
        // The destination keeps the time it gathered during the fade. Transitions are not examined
        // in this update, even when the fade ends; that resumes with the next one.
        if (fadeElapsed_ >= fadeDuration_) {
            current_ = next_;
            next_ = Playing{};
        }
    } else {
        TryTransition(previousNormalized);
    }

    SampleState(current_, pose_);
    if (next_.state >= 0) {
        fadePose_.ClearWritten();
        SampleState(next_, fadePose_);
        // The weight is 0 in the update that starts the fade, then with dt 0.05 and duration 0.25
        // it goes 0.2, 0.4 and so on. It stays below 1, because a finished fade has already moved
        // next_ into current_.
        pose_.BlendToward(fadePose_, fadeElapsed_ / fadeDuration_);
    }
}

} // namespace rs
