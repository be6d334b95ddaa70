/*
 * Stores animated values in numbered slots and blends two such sets. Bind hands out the slot
 * numbers that Set takes, and the three vectors grow together there, so one index is valid in all
 * of them. The written flags separate values set since the last ClearWritten from stale ones.
 */
#include "platform/animation/AnimationPose.h"

#include <cassert>

namespace rs {

std::string_view ToString(AnimatedProperty property) {
    switch (property) {
    case AnimatedProperty::LocalPosition:
        return "localPosition";
    case AnimatedProperty::LocalRotation:
        return "localRotation";
    case AnimatedProperty::LocalScale:
        return "localScale";
    }
    return "?";
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    for (AnimatedProperty property :
         {AnimatedProperty::LocalPosition, AnimatedProperty::LocalRotation, AnimatedProperty::LocalScale}) {
        if (ToString(property) == name) {
            return property;
        }
    }
    return std::nullopt;
}

uint32_t AnimationPose::Bind(std::string_view path, AnimatedProperty property) {
    // Tracks that animate the same property of the same path share a slot, even across clips.
    for (size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].property == property && bindings_[i].path == path) {
            return static_cast<uint32_t>(i);
        }
    }
    bindings_.push_back(AnimationBinding{std::string(path), property});
    values_.emplace_back(0.0f);
    written_.push_back(0);
    return static_cast<uint32_t>(bindings_.size() - 1);
}

void AnimationPose::ClearWritten() {
    // Only the flags are reset; old values remain in place, so IsWritten has to be consulted
    // before Value.
    std::fill(written_.begin(), written_.end(), uint8_t{0});
}

void AnimationPose::Set(uint32_t binding, const Vec3& value) {
    assert(binding < values_.size() && "pose binding out of range");
    values_[binding] = value;
    written_[binding] = 1;
}

void AnimationPose::BlendToward(const AnimationPose& to, float t) {
    assert(to.Size() == Size() && "poses of different bindings");
    t = math::Clamp01(t);
    for (size_t i = 0; i < values_.size(); ++i) {
        if (!to.written_[i]) {
            continue;
        }
        // There is nothing to blend from, so the other value is taken whole whatever t is.
        if (!written_[i]) {
            values_[i] = to.values_[i];
            written_[i] = 1;
            continue;
        }
        // Halfway from 350 to 10 degrees, a per-angle blend would give 180, although the two are
        // only 20 degrees apart.
        if (bindings_[i].property == AnimatedProperty::LocalRotation) {
            values_[i] =
                math::EulerAngles(math::Lerp(math::Euler(values_[i]), math::Euler(to.values_[i]), t));
        } else {
            values_[i] = math::Lerp(values_[i], to.values_[i], t);
        }
    }
}

} // namespace rs
