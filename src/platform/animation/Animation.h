#pragma once

#include "platform/animation/AnimationPlayer.h"
#include "platform/animation/AnimationTargets.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

namespace rs {

// The clip player component: plays one of its clips on its object, without a state machine. Clips
// are named by their "name" (or, without one, by their file name without folder and extension).
// `clip` is the default clip; it plays when the object becomes active if `playAutomatically`.
// Each frame (after the frame step) the animation system advances the playing clip by the game
// frame time, writes the pose and calls the clip events' operations on this object's components.
class Animation : public Component {
public:
    // Scene-settable fields.
    std::string clipPath() const { return clipPath_; }
    void SetClipPath(std::string path); // "clips/button_pulse.json"
    std::vector<std::string> clipPaths() const { return clipPaths_; }
    void SetClipPaths(std::vector<std::string> paths);
    bool playAutomatically = true;

    // The default clip when `name` is empty; false for an unknown clip.
    bool Play(const std::string& name);
    void Play() { Play(std::string{}); }
    void Stop();
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    bool SetTime(const std::string& name, float seconds);
    bool SetSpeed(const std::string& name, float speed);

    AnimationPlayer& player();

    // Advances by `dt` seconds, applies the pose and delivers the events (the animation system).
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeBuilder<Animation>& type);

private:
    void EnsureLoaded();

    std::string clipPath_;
    std::vector<std::string> clipPaths_;
    bool loaded_ = false;
    AnimationPlayer player_;
    AnimationTargets targets_;
};

} // namespace rs
