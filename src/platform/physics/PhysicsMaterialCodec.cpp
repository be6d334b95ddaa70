/*
 * Converts a physics material to and from its JSON object. Reading works on a copy and commits it
 * only when every key is acceptable, while writing emits all three values, so what Write produces
 * has just the keys that Read knows.
 */
#include "platform/physics/PhysicsMaterialCodec.h"

#include "platform/core/JsonText.h"

#include <cmath>

namespace rs {

bool FieldCodec<PhysicsMaterial>::Read(const nlohmann::json& j, PhysicsMaterial& out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected {\"dynamicFriction\", \"staticFriction\", \"bounciness\"}, found " +
                  detail::JsonKindName(j));
        return false;
    }
    // Starts from the caller's values, which is how keys absent from the JSON keep them.
    PhysicsMaterial m = out;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        float* target = key == "dynamicFriction"  ? &m.dynamicFriction
                        : key == "staticFriction" ? &m.staticFriction
                        : key == "bounciness"     ? &m.bounciness
                                                  : nullptr;
        if (target == nullptr) {
            ctx.Error("unknown physics material key \"" + key + "\"");
            // The loop goes on after an error so that one load reports each bad key. With
            // {"bounciness": 0.5, "mass": 1} the unknown "mass" makes the read fail, and the 0.5
            // is discarded too.
            ok = false;
        } else if (const auto number = JsonText::Float(value); !number || *number < 0.0f) {
            ctx.Error("physics material \"" + key + "\" must be a non-negative number");
            ok = false;
        } else {
            *target = *number;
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
