/*
 * Turns a JSON description into an immutable state machine of animation clips, with names resolved
 * to indices before the evaluator sees them. LoadFile parses the file, builds a clip loader with a
 * cache that lives for one load, and hands both to FromJson. FromJson reads parameters, then
 * states, then the default state, then transitions, because later sections refer to earlier ones
 * by name. Bad data raises AnimationDataError, which is logged, and the caller gets an empty
 * optional and no half-built controller. The evaluator relies on the guarantees made here: indices
 * in range, speeds and durations not negative, and condition modes that suit their parameter
 * types.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationJson.h"
#include "platform/animation/ModelClips.h"
#include "platform/core/Log.h"

#include <map>
#include <nlohmann/json.hpp>

namespace rs {

using namespace animation_json;

namespace {

// Pairs the spelling used in the JSON with its enum value. FromJson compares names exactly, so
// "IfNot" does not match "ifNot".
struct NamedMode {
    const char* name;
    AnimatorConditionMode mode;
};
// A new mode needs an entry here, a rule in ModeFits, a place in the error text of FromJson and a
// case in AnimatorEvaluator::ConditionsHold.
constexpr NamedMode kModeNames[] = {
    {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
};

// The same pairing for parameter types, scanned by ReadParameter.
struct NamedType {
    const char* name;
    AnimatorParameterType type;
};
constexpr NamedType kTypeNames[] = {
    {"float", AnimatorParameterType::Float},
    {"int", AnimatorParameterType::Int},
    {"bool", AnimatorParameterType::Bool},
    {"trigger", AnimatorParameterType::Trigger},
};

// Tells whether a condition mode makes sense for a parameter type. ConditionsHold in the evaluator
// does not repeat this test: it reads whichever value the mode implies, so a pair refused here
// would compare a field that the parameter never uses.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
    // Excluding the two boolean modes leaves greater, less, equals and notEqual. Floats get only
    // the first two, so exact equality on a float is refused.
    case AnimatorParameterType::Int:
        return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
    case AnimatorParameterType::Bool:
        return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    // A trigger can be waited for but not tested for being unset, so ifNot is refused.
    case AnimatorParameterType::Trigger:
        return mode == AnimatorConditionMode::If;
    }
    return false;
}

// Reads one entry of "parameters". `field` is the entry's position in the document and serves only
// to make errors point at the right place. Uniqueness of the name is left to FromJson, which knows
// the other parameters.
AnimatorParameter ReadParameter(const nlohmann::json& data, const std::string& field) {
    RequireObject(data, field);
    AnimatorParameter parameter;
    parameter.name = ReadString(Require(data, "name", field), Field(field, "name"));
    const std::string typeName = ReadString(Require(data, "type", field), Field(field, "type"));
    // The flag is needed because parameter.type already starts as Float: without it an unknown
    // type name would pass as a float.
    bool known = false;
    for (const NamedType& entry : kTypeNames) {
        if (typeName == entry.name) {
            parameter.type = entry.type;
            known = true;
        }
    }
    if (!known) {
        throw AnimationDataError(Field(field, "type"),
                                 "unknown type \"" + typeName + "\" (float, int, bool or trigger)");
    }
    // Only the default that belongs to the type is read; the other two keep their zero values.
    switch (parameter.type) {
    case AnimatorParameterType::Float:
        parameter.defaultFloat = ReadFloat(data, "default", field, 0.0f);
        break;
    case AnimatorParameterType::Int:
        parameter.defaultInt = ReadInt(data, "default", field, 0);
        break;
    case AnimatorParameterType::Bool:
        parameter.defaultBool = ReadBool(data, "default", field, false);
        break;
    // A trigger takes no default. A "default" key on it is ignored, and it starts unset because
    // defaultBool stays false.
    case AnimatorParameterType::Trigger:
        break;
    }
    return parameter;
}

} // namespace

// Linear search by exact name. The index returned is the one stored in conditions and
// speedParameter, and the evaluator's value list uses the same order.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// While FromJson is still running this sees only the states added so far. The duplicate test
// depends on that, and transitions are read after the last state so that they can name any of
// them.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Builds into a local controller that is returned only after the last transition has passed. An
// AnimationDataError raised on the way discards it; exceptions of other types are not caught here.
std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data,
                                                               const std::string& source,
                                                               const ClipLoader& loadClip) {
    try {
        RequireObject(data, "");
        AnimatorController controller;

        // Parameters are optional but come first, since "speedParameter" and conditions look them
        // up.
        if (data.contains("parameters")) {
            const nlohmann::json& parameters = RequireArray(data, "parameters", "");
            for (size_t i = 0; i < parameters.size(); ++i) {
                const std::string field = Field("parameters", i);
                AnimatorParameter parameter = ReadParameter(parameters[i], field);
                // Names must be unique because lookups stop at the first match, which would leave
                // a second parameter of the same name unreachable.
                if (controller.FindParameter(parameter.name) >= 0) {
                    throw AnimationDataError(Field(field, "name"),
                                             "duplicate parameter \"" + parameter.name + "\"");
                }
                controller.parameters_.push_back(std::move(parameter));
            }
        }

        const nlohmann::json& states = RequireArray(data, "states", "");
        // The default state is index 0 unless the file names another, so an empty list would leave
        // that index pointing at nothing.
        if (states.empty()) {
            throw AnimationDataError("states", "a controller needs at least one state");
        }
        for (size_t i = 0; i < states.size(); ++i) {
            const std::string field = Field("states", i);
            RequireObject(states[i], field);
            AnimatorControllerState state;
            state.name = ReadString(Require(states[i], "name", field), Field(field, "name"));
            if (controller.FindState(state.name) >= 0) {
                throw AnimationDataError(Field(field, "name"), "duplicate state \"" + state.name + "\"");
            }
            state.speed = ReadFloat(states[i], "speed", field, 1.0f);
            // Zero is allowed and holds the state still. A negative speed is refused, which
            // together with the evaluator's own clamps keeps clip time from running backwards.
            if (state.speed < 0.0f) {
                throw AnimationDataError(Field(field, "speed"), "must be at least 0");
            }
            if (states[i].contains("speedParameter")) {
                const std::string name =
                    ReadString(states[i]["speedParameter"], Field(field, "speedParameter"));
                state.speedParameter = controller.FindParameter(name);
                // The test for -1 has to come first: cast to size_t it would become a huge index
                // into parameters_.
                if (state.speedParameter < 0 ||
                    controller.parameters_[static_cast<size_t>(state.speedParameter)].type !=
                        AnimatorParameterType::Float) {
                    throw AnimationDataError(Field(field, "speedParameter"),
                                             "\"" + name + "\" is not a float parameter of the controller");
                }
            }
            // A string is a path for the loader and an object is a clip written in place. A
            // missing key or null gives an empty state, which is valid and animates nothing. Other
            // JSON kinds are errors.
            auto clip = states[i].find("clip");
            if (clip != states[i].end() && clip->is_string()) {
                // Calling an empty std::function would throw std::bad_function_call, so without a
                // loader a path counts as a clip that cannot be loaded. Inline clips work without
                // one.
                state.clip = loadClip ? loadClip(clip->get<std::string>()) : nullptr;
                if (!state.clip) {
                    throw AnimationDataError(Field(field, "clip"),
                                             "clip \"" + clip->get<std::string>() + "\" cannot be loaded");
                }
            } else if (clip != states[i].end() && clip->is_object()) {
                auto inlineClip = AnimationClip::FromJson(*clip, source + " " + Field(field, "clip"));
                if (!inlineClip) {
                    throw AnimationDataError(Field(field, "clip"), "invalid inline clip");
                }
                // Inline clips end up in the same shared, const form as loaded ones, so the
                // evaluator need not tell them apart.
                state.clip = std::make_shared<const AnimationClip>(std::move(*inlineClip));
            } else if (clip != states[i].end() && !clip->is_null()) {
                throw AnimationDataError(Field(field, "clip"),
                                         "expected a clip path, an inline clip or null");
            }
            // Resolves each track to its slot in the controller's pose once, at load time.
            // trackBindings[i] belongs to Tracks()[i], and SampleState walks both lists by the
            // same index, so the order must be kept.
            if (state.clip) {
                for (const ClipTrack& track : state.clip->Tracks()) {
                    state.trackBindings.push_back(controller.bindingPose_.Bind(track.path, track.property));
                }
            }
            controller.states_.push_back(std::move(state));
        }

        // Without this key the index stays 0, the first state in the file.
        if (data.contains("defaultState")) {
            const std::string name = ReadString(data["defaultState"], "defaultState");
            const int index = controller.FindState(name);
            if (index < 0) {
                throw AnimationDataError("defaultState", "no state named \"" + name + "\"");
            }
            controller.defaultState_ = static_cast<uint32_t>(index);
        }

        if (data.contains("transitions")) {
            const nlohmann::json& transitions = RequireArray(data, "transitions", "");
            for (size_t i = 0; i < transitions.size(); ++i) {
                const std::string field = Field("transitions", i);
                const nlohmann::json& entry = transitions[i];
                RequireObject(entry, field);
                AnimatorTransition transition;
                const std::string from = ReadString(Require(entry, "from", field), Field(field, "from"));
                // "any" is tested before the state names, so as a source it means every state,
                // even if a state bears that name.
                if (from == "any") {
                    transition.from = AnimatorTransition::kAnyState;
                } else {
                    transition.from = controller.FindState(from);
                    // FindState reports failure as -1, which is also the value of kAnyState.
                    // Without this test a misspelt source would become a transition from every
                    // state.
                    if (transition.from < 0) {
                        throw AnimationDataError(Field(field, "from"), "no state named \"" + from + "\"");
                    }
                }
                const std::string to = ReadString(Require(entry, "to", field), Field(field, "to"));
                const int toIndex = controller.FindState(to);
                if (toIndex < 0) {
                    throw AnimationDataError(Field(field, "to"), "no state named \"" + to + "\"");
                }
                transition.to = static_cast<uint32_t>(toIndex);
                // Kept optional because 0 is a real exit time and differs from having none.
                transition.exitTime = ReadOptionalFloat(entry, "exitTime", field);
                if (transition.exitTime && *transition.exitTime < 0.0f) {
                    throw AnimationDataError(Field(field, "exitTime"), "must be at least 0");
                }
                transition.duration = ReadFloat(entry, "duration", field, 0.0f);
                if (transition.duration < 0.0f) {
                    throw AnimationDataError(Field(field, "duration"), "must be at least 0");
                }
                // The offset has no range test here; Enter in the evaluator raises a negative one
                // to 0.
                transition.offset = ReadFloat(entry, "offset", field, 0.0f);
                transition.canTransitionToSelf = ReadBool(entry, "canTransitionToSelf", field, false);
                if (entry.contains("conditions")) {
                    const nlohmann::json& conditions = RequireArray(entry, "conditions", field);
                    for (size_t c = 0; c < conditions.size(); ++c) {
                        const std::string cField = Field(Field(field, "conditions"), c);
                        RequireObject(conditions[c], cField);
                        AnimatorCondition condition;
                        const std::string name = ReadString(Require(conditions[c], "parameter", cField),
                                                            Field(cField, "parameter"));
                        const int parameter = controller.FindParameter(name);
                        if (parameter < 0) {
                            throw AnimationDataError(Field(cField, "parameter"),
                                                     "no parameter named \"" + name + "\"");
                        }
                        condition.parameter = static_cast<uint32_t>(parameter);
                        // The mode may be left out for bools and triggers, where "if" fits. On a
                        // float or int the same default is refused by ModeFits below, so those
                        // must name a mode.
                        const std::string modeName = ReadString(conditions[c], "mode", cField, "if");
                        bool known = false;
                        for (const NamedMode& mode : kModeNames) {
                            if (modeName == mode.name) {
                                condition.mode = mode.mode;
                                known = true;
                            }
                        }
                        if (!known) {
                            throw AnimationDataError(Field(cField, "mode"),
                                                     "unknown mode \"" + modeName +
                                                         "\" (if, ifNot, greater, less, "
                                                         "equals, notEqual)");
                        }
                        if (!ModeFits(condition.mode, controller.parameters_[condition.parameter].type)) {
                            throw AnimationDataError(Field(cField, "mode"),
                                                     "\"" + modeName + "\" does not apply to parameter \"" +
                                                         name + "\"");
                        }
                        // Read for all modes, though if and ifNot never look at it.
                        condition.threshold = ReadFloat(conditions[c], "threshold", cField, 0.0f);
                        transition.conditions.push_back(condition);
                    }
                }
                // An empty condition list counts as holding and a missing exit time counts as
                // reached, so a transition with neither would fire at the first chance.
                if (transition.conditions.empty() && !transition.exitTime) {
                    throw AnimationDataError(field, "a transition needs a condition or an exit time");
                }
                controller.transitions_.push_back(std::move(transition));
            }
        }
        return controller;
    } catch (const AnimationDataError& error) {
        Log::Error("Animation controller " + source + ": " + error.what());
    }
    return std::nullopt;
}

// Parsing happens outside FromJson, so its errors need a handler of their own here. Both handlers
// log under the same path.
std::optional<AnimatorController> AnimatorController::LoadFile(const std::string& path,
                                                               const std::string& assetRoot) {
    nlohmann::json data;
    try {
        data = ParseFile(path);
    } catch (const AnimationDataError& error) {
        Log::Error("Animation controller " + path + ": " + error.what());
        return std::nullopt;
    }
    // Lets states that name the same path share one clip. The key is the path as written in the
    // file, so two spellings of one file load twice.
    std::map<std::string, std::shared_ptr<const AnimationClip>> loaded;
    // Model paths go to ModelClips unchanged, while others get the root in front: with root
    // "assets", "clips/run.json" becomes "assets/clips/run.json". The lambda captures locals by
    // reference, which holds because FromJson uses it only during the call and does not store it.
    auto loadClip = [&](const std::string& clipPath) -> std::shared_ptr<const AnimationClip> {
        auto found = loaded.find(clipPath);
        if (found != loaded.end()) {
            return found->second;
        }
        // A model's animation is named relative to the assets folder, like every model reference.
        auto clip = ModelAsset::IsModelPath(clipPath)
                        ? ModelClips::Load(clipPath)
                        : AnimationClip::LoadFile(assetRoot.empty() ? clipPath : assetRoot + "/" + clipPath);
        auto shared = clip ? std::make_shared<const AnimationClip>(std::move(*clip)) : nullptr;
        loaded.emplace(clipPath, shared);
        return shared;
    };
    return FromJson(data, path, loadClip);
}

} // namespace rs
