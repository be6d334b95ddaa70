/*
 * Keeps the enabled lights in enabling order, so main() returns the one enabled longest; switching
 * a light off and on moves it to the back.
 */
#include "platform/render/Light.h"

#include "platform/Transform.h"

#include <algorithm>

namespace rs {
namespace {

std::vector<Light*>& Enabled() {
    // Built on first use, so it does not depend on static initialisation order.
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
    std::erase(Enabled(), this);
}

void Light::Register(TypeBuilder<Light>& type) {
    type.Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows);
}

} // namespace rs
