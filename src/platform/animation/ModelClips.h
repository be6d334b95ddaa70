#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/render/ModelAsset.h"

#include <optional>
#include <string>

namespace rs {

// Turns a model's node animations into clips of the animation system. A track's path is the node's
// path below the model's root object (the object that named the model), so an Animator on that
// object plays them. Rotations become Euler angles kept continuous from key to key (so a turn
// through 360 degrees interpolates the short way, as authored); STEP keys hold their value until
// the next key; cubic splines keep their values and are interpolated linearly. The clip loops when
// the animation's extras say {"loop": true}.
class ModelClips {
public:
    // `reference` is "models/x.glb#Name". Errors are logged, naming the file and the animation.
    static std::optional<AnimationClip> Load(const std::string& reference);
    static std::optional<AnimationClip> FromAnimation(const ModelAsset::Animation& animation,
                                                      const std::string& source);
};

} // namespace rs
