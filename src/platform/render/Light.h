#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

enum class LightType { Directional };

template <> struct EnumNames<LightType> {
    static constexpr std::pair<LightType, const char*> values[] = {{LightType::Directional, "Directional"}};
};

// The scene's sun: light travelling along the object's +z. Intensity 1 is the standard daylight of
// the game's look. Only the first enabled light is drawn.
class Light : public Component {
public:
    LightType lightType = LightType::Directional; // "type" names the component in scene data
    Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    Vec3 direction() const;

    // The first enabled light; nullptr if none.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeBuilder<Light>& type);
};

} // namespace rs
