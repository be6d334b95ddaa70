/*
 * Keeps the enabled lights in a list ordered by when they were enabled, which OnEnable and
 * OnDisable maintain and main reads from the front.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace rs {
namespace {

std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}

} // namespace

Vec3 Light::direction() const {
    return transform().forward();
}

Light* Light::main() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

void Light::OnEnable() {
    Enabled().push_back(this);
}

void Light::OnDisable() {
    // Erasing keeps the order of the rest, so when the front light is disabled the next oldest
    // becomes main.
    std::erase(Enabled(), this);
}

void Light::Register(TypeBuilder<Light>& type) {
    type.Field("lightType", &Light::lightType, "The kind of light; only \"Directional\" (a sun) is drawn.")
        .Field("color", &Light::color, "The sun's colour (the theme's).")
        .Field("intensity", &Light::intensity, "Brightness, 1 the game's daylight; 0.8 to 1.2.", {0})
        .Field("shadows", &Light::shadows, "The sun casts soft shadows.");
}

} // namespace rs
