#include "platform/physics/PhysicsMaterialCodec.h"

#include <cmath>

namespace rs {

bool FieldCodec<PhysicsMaterial>::Read(const nlohmann::json& j, PhysicsMaterial& out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected {\"dynamicFriction\", \"staticFriction\", \"bounciness\"}, found " +
                  detail::JsonKindName(j));
        return false;
    }
    PhysicsMaterial m = out;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        float* target = key == "dynamicFriction"  ? &m.dynamicFriction
                        : key == "staticFriction" ? &m.staticFriction
                        : key == "bounciness"     ? &m.bounciness
                                                  : nullptr;
        if (target == nullptr) {
            ctx.Error("unknown physics material key \"" + key + "\"");
            ok = false;
        } else if (!value.is_number() || !std::isfinite(value.get<float>()) || value.get<float>() < 0.0f) {
            ctx.Error("physics material \"" + key + "\" must be a non-negative number");
            ok = false;
        } else {
            *target = value.get<float>();
        }
    }
    if (ok) {
        out = m;
    }
    return ok;
}

nlohmann::json FieldCodec<PhysicsMaterial>::Write(const PhysicsMaterial& m) {
    return {{"dynamicFriction", m.dynamicFriction},
            {"staticFriction", m.staticFriction},
            {"bounciness", m.bounciness}};
}

} // namespace rs
