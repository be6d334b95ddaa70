/*
 * Plugs the particle value types into the FieldCodec templates. Each specialisation supplies a
 * type name for error messages, a JSON schema describing the accepted data, and a Read and Write
 * pair that does the conversion. The schema and Read state the same format separately, so a change
 * to one needs the matching change in the other. The three keyed types share one schema builder,
 * and the shape enum supplies a table of names instead of a codec.
 */
#pragma once

// How the particle value types are written in scene and template data:
//   ParticleRange       2 or [1, 3]
//   ParticleColorRange  [1, 0.5, 0, 1] / "#FF8000" or a pair [[1, 0, 0], "#0000FF"]
//   ParticleBurst       { "time": 0, "count": 30 }
//   ParticleColorKey    { "time": 0.5, "color": [1, 1, 1, 0] }
//   ParticleSizeKey     { "time": 1, "size": 0 }
//   ParticleShape       "Cone" or "Sphere"

#include "platform/core/FieldCodec.h"
#include "platform/particles/ParticleEffectSettings.h"

namespace rs {

namespace detail {
// {"time": number, `key`: value}
inline nlohmann::json KeySchema(const char* key, const nlohmann::json& value) {
    // "required" becomes the list ["time", key], not an object, because its elements are plain
    // strings rather than pairs. With additionalProperties false, a misspelt extra key fails the
    // schema.
    return {{"type", "object"},
            {"properties", {{"time", {{"type", "number"}}}, {key, value}}},
            {"required", {"time", key}},
            {"additionalProperties", false}};
}
} // namespace detail

// These spellings are the data format, so renaming one changes what existing data must contain.
template <> struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, const char*> values[] = {{ParticleShape::Cone, "Cone"},
                                                                       {ParticleShape::Sphere, "Sphere"}};
};

template <> struct FieldCodec<ParticleRange> : PlainCopy<ParticleRange> {
    static const char* TypeName() { return "number or [min, max]"; }
    // The order of the two bounds is not expressed here: [3, 1] fits the two-number form and is
    // refused only by Read.
    static nlohmann::json Schema() {
        return {{"anyOf", {{{"type", "number"}}, detail::NumberListSchema(2, 2)}}};
    }
    static bool Read(const nlohmann::json& j, ParticleRange& out, LoadContext& ctx);
    static nlohmann::json Write(const ParticleRange& v);
};

template <> struct FieldCodec<ParticleColorRange> : PlainCopy<ParticleColorRange> {
    static const char* TypeName() { return "colour or [colour, colour]"; }
    static nlohmann::json Schema() {
        // Used both alone and as the item schema of the pair, so the two ends may be written in
        // different colour forms.
        const nlohmann::json colour = FieldSchema<Vec4>();
        return {
            {"anyOf", {colour, {{"type", "array"}, {"items", colour}, {"minItems", 2}, {"maxItems", 2}}}}};
    }
    static bool Read(const nlohmann::json& j, ParticleColorRange& out, LoadContext& ctx);
    static nlohmann::json Write(const ParticleColorRange& v);
};

template <> struct FieldCodec<ParticleBurst> : PlainCopy<ParticleBurst> {
    static const char* TypeName() { return "burst {time, count}"; }
    // Shared by the schema and Read, which keeps their upper limits equal.
    static constexpr int kMaxBurstCount = 10000;
    static nlohmann::json Schema() {
        return detail::KeySchema("count", {{"type", "integer"}, {"minimum", 0}, {"maximum", kMaxBurstCount}});
    }
    static bool Read(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx);
    static nlohmann::json Write(const ParticleBurst& v);
};

template <> struct FieldCodec<ParticleColorKey> : PlainCopy<ParticleColorKey> {
    static const char* TypeName() { return "colour key {time, color}"; }
    static nlohmann::json Schema() { return detail::KeySchema("color", FieldSchema<Vec4>()); }
    static bool Read(const nlohmann::json& j, ParticleColorKey& out, LoadContext& ctx);
    static nlohmann::json Write(const ParticleColorKey& v);
};

template <> struct FieldCodec<ParticleSizeKey> : PlainCopy<ParticleSizeKey> {
    static const char* TypeName() { return "size key {time, size}"; }
    static nlohmann::json Schema() { return detail::KeySchema("size", FieldSchema<float>()); }
    static bool Read(const nlohmann::json& j, ParticleSizeKey& out, LoadContext& ctx);
    static nlohmann::json Write(const ParticleSizeKey& v);
};

} // namespace rs
