#pragma once

// Scene data for a collider's physics material:
//   "material": {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0}
// Missing keys keep their defaults; unknown keys are errors.

#include "platform/core/FieldCodec.h"
#include "platform/physics/PhysicsTypes.h"

namespace rs {

template <> struct FieldCodec<PhysicsMaterial> : PlainCopy<PhysicsMaterial> {
    static const char* TypeName() { return "physicsMaterial"; }
    static nlohmann::json Schema() {
        const nlohmann::json number = {{"type", "number"}};
        return {
            {"type", "object"},
            {"properties", {{"dynamicFriction", number}, {"staticFriction", number}, {"bounciness", number}}},
            {"additionalProperties", false}};
    }
    static bool Read(const nlohmann::json& j, PhysicsMaterial& out, LoadContext& ctx);
    static nlohmann::json Write(const PhysicsMaterial& m);
};

} // namespace rs
