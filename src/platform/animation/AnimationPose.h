#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The transform properties a clip can animate. Rotations are Euler angles in degrees (z, x, y order,
// as everywhere in the game world).
enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale };

std::string_view ToString(AnimatedProperty property);
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name); // "localPosition", ...

// One animated transform property: `path` names a descendant of the animated object by child names
// separated by '/', "" being the object itself.
struct AnimationBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
};

// The values that animation wrote in one update, one slot per binding. The binding list is fixed
// before the first update; writing and clearing never allocate.
class AnimationPose {
public:
    // Index of the (path, property) binding, added when new.
    uint32_t Bind(std::string_view path, AnimatedProperty property);
    const std::vector<AnimationBinding>& Bindings() const { return bindings_; }
    size_t Size() const { return bindings_.size(); }

    void ClearWritten();
    void Set(uint32_t binding, const Vec3& value);
    bool IsWritten(uint32_t binding) const { return written_[binding] != 0; }
    const Vec3& Value(uint32_t binding) const { return values_[binding]; }

    // Cross-fade toward `to` with weight t (0 = this pose, 1 = `to`). Slots written by only one side
    // take that side's value; rotations blend as rotations, not per angle. Both poses must share
    // their binding list.
    void BlendToward(const AnimationPose& to, float t);

private:
    std::vector<AnimationBinding> bindings_;
    std::vector<Vec3> values_;
    std::vector<uint8_t> written_;
};

} // namespace rs
