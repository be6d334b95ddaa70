#pragma once

#include "platform/animation/AnimationTargets.h"
#include "platform/animation/AnimatorEvaluator.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

// Plays an animation controller on its object: each frame (after the frame step) the animation
// system advances the state machine by the game frame time × `speed`, writes the pose to the named
// children and calls the clip events' operations on this object's components. Parameters may be set
// at any time, also before the first frame; the controller is loaded on first use.
class Animator : public Component {
public:
    // Scene-settable fields.
    std::string controllerPath() const { return controllerPath_; }
    void SetControllerPath(std::string path); // "controllers/fighter.json"; restarts the machine
    float speed = 1.0f;

    // Parameters; false (with a warning, once per name) for a parameter the controller lacks.
    bool SetBool(const std::string& name, bool value);
    bool SetFloat(const std::string& name, float value);
    bool SetInteger(const std::string& name, int value);
    bool SetTrigger(const std::string& name);
    bool ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);

    // The state machine itself (current state, transitions, last events and pose).
    AnimatorEvaluator& evaluator();

    // Advances by `dt` seconds, applies the pose and delivers the events. Called by the animation
    // system; tests may call it directly.
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeBuilder<Animator>& type);

private:
    void EnsureLoaded();
    void FireTrigger(const std::string& name) { SetTrigger(name); }
    void ClearTrigger(const std::string& name) { ResetTrigger(name); }

    std::string controllerPath_;
    bool loaded_ = false;
    AnimatorEvaluator evaluator_;
    AnimationTargets targets_;
};

} // namespace rs
