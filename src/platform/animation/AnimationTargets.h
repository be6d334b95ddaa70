#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPose.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <string>
#include <vector>

namespace rs {

class GameObject;

// Connects a pose to the transforms of one animated object and delivers clip events to its
// components. Paths are resolved on first use and again after Reset; a path that names no child is
// reported once and skipped.
class AnimationTargets {
public:
    // Writes every slot of `pose` written this update to the transform its binding names below `root`.
    void Apply(Transform& root, const AnimationPose& pose);
    // Calls each event's operation, by name, on every component of `target` that registered one
    // (with the event's argument); an operation that no component has is reported once.
    void SendEvents(GameObject& target, const std::vector<const AnimationEvent*>& events);
    void Reset();

private:
    std::vector<Ref<Transform>> targets_;
    std::vector<uint8_t> resolved_;
    // Per rotation slot: the angles last written and the rotation they gave the part.
    std::vector<Vec3> lastAngles_;
    std::vector<Quat> lastRotations_;
    std::vector<std::string> reported_;
};

} // namespace rs
