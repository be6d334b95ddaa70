#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPose.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// "if": bool true / trigger set; "ifNot": bool false; "greater"/"less": float or int against the
// threshold; "equals"/"notEqual": int against the threshold.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    uint32_t parameter = 0; // index into Parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; // state index or kAnyState
    uint32_t to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    // Normalised time of the source state (1 = one clip length) at which the transition may fire;
    // below 1 on a looping state it may fire once per loop. None: conditions alone decide.
    std::optional<float> exitTime;
    float duration = 0.0f;            // cross-fade seconds; 0 switches at once
    float offset = 0.0f;              // normalised start time in the destination
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimatorControllerState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // may be null: an empty state
    float speed = 1.0f;
    int speedParameter =
        -1; // a float parameter that multiplies `speed` (a run that keeps step with the pace)
    std::vector<uint32_t> trackBindings; // pose binding of each clip track
};

// A state machine of clips driven by parameters. Immutable once loaded and shared by every animator
// that uses it.
//
// File format (JSON, in assets/controllers/):
//   { "parameters": [ { "name": "Speed", "type": "float", "default": 0 },
//                     { "name": "Attack", "type": "trigger" } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "clips/fighter_idle.json", "speed": 1 },
//                 { "name": "Run", "clip": { ...an inline clip... } } ],
//     "transitions": [ { "from": "Idle", "to": "Run", "duration": 0.1,
//                        "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.1 } ] },
//                      { "from": "any", "to": "Attack", "conditions": [ { "parameter": "Attack", "mode": "if"
//                      } ] }, { "from": "Attack", "to": "Idle", "exitTime": 1 } ] }
// A state may name "speedParameter": a float parameter whose value (at least 0) multiplies its speed.
// Types: float, int, bool, trigger. Modes: if, ifNot, greater, less, equals, notEqual. A transition
// needs a condition or an exit time. "defaultState" defaults to the first state.
class AnimatorController {
public:
    // Resolves a clip path named by a state to a clip (null when it cannot be loaded; the loader logs).
    using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& path)>;

    // Bad data logs an error naming `source` and the field, and returns nothing.
    static std::optional<AnimatorController> FromJson(const nlohmann::json& data, const std::string& source,
                                                      const ClipLoader& loadClip);
    // Clip paths are relative to `assetRoot`.
    static std::optional<AnimatorController> LoadFile(const std::string& path, const std::string& assetRoot);

    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorControllerState>& States() const { return states_; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    uint32_t DefaultState() const { return defaultState_; }
    // Every (path, property) that some state's clip animates; poses of this controller use it.
    const AnimationPose& BindingPose() const { return bindingPose_; }

    int FindParameter(std::string_view name) const; // -1 when absent
    int FindState(std::string_view name) const;     // -1 when absent

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorControllerState> states_;
    std::vector<AnimatorTransition> transitions_;
    uint32_t defaultState_ = 0;
    AnimationPose bindingPose_;
};

} // namespace rs
