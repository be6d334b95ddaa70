/*
 * Converts the particle value types to and from JSON. Each Read parses into a local and assigns
 * `out` only after everything has succeeded, so bad input leaves the caller's value as it was. The
 * keyed types first find both of their members through Member, then hand each value to the codec
 * of its own type. Write produces a form that the matching Read takes, choosing the single value
 * over the pair when both ends are equal.
 */
#include "platform/particles/ParticleFieldCodecs.h"

namespace rs {

namespace {

// Returns a pointer into `j`, so it is valid only as long as `j` is. The contains test has to come
// first, because operator[] on a const json is undefined for an absent key.
const nlohmann::json* Member(const nlohmann::json& j, const char* key, const char* typeName,
                             LoadContext& ctx) {
    if (!j.is_object() || !j.contains(key)) {
        ctx.Error(std::string("expected ") + typeName + " with \"" + key + "\", found " + j.dump());
        return nullptr;
    }
    return &j[key];
}

// Tells one colour from a pair by the first element alone: [1, 0.5, 0, 1] starts with a number and
// is a colour, while [[1, 0, 0], "#0000FF"] starts with a list and is not. The empty test must
// precede j[0].
bool IsColor(const nlohmann::json& j) {
    return j.is_string() || (j.is_array() && !j.empty() && j[0].is_number());
}

} // namespace

bool FieldCodec<ParticleRange>::Read(const nlohmann::json& j, ParticleRange& out, LoadContext& ctx) {
    if (j.is_number()) {
        float value = 0.0f;
        if (!FieldCodec<float>::Read(j, value, ctx)) {
            return false;
        }
        out.min = out.max = value;
        return true;
    }
    ParticleRange range;
    if (j.is_array() && j.size() == 2 && FieldCodec<float>::Read(j[0], range.min, ctx) &&
        FieldCodec<float>::Read(j[1], range.max, ctx)) {
        // Equal bounds pass, so [2, 2] is a constant, while [3, 1] is an error rather than being
        // swapped.
        if (range.max < range.min) {
            ctx.Error("range " + j.dump() + " has its max below its min");
            return false;
        }
        out = range;
        return true;
    }
    ctx.Error("expected a number or [min, max], found " + j.dump());
    return false;
}

nlohmann::json FieldCodec<ParticleRange>::Write(const ParticleRange& v) {
    // A constant collapses to one number: {2, 2} is written as 2, and {1, 3} as [1, 3].
    if (v.min == v.max) {
        return v.min;
    }
    return {v.min, v.max};
}

bool FieldCodec<ParticleColorRange>::Read(const nlohmann::json& j, ParticleColorRange& out,
                                          LoadContext& ctx) {
    if (IsColor(j)) {
        Vec4 color{1.0f};
        if (!FieldCodec<Vec4>::Read(j, color, ctx)) {
            return false;
        }
        out = {color, color};
        return true;
    }
    if (j.is_array() && j.size() == 2) {
        ParticleColorRange range;
        if (!FieldCodec<Vec4>::Read(j[0], range.a, ctx) || !FieldCodec<Vec4>::Read(j[1], range.b, ctx)) {
            return false;
        }
        out = range;
        return true;
    }
    ctx.Error("expected a colour or a pair of colours, found " + j.dump());
    return false;
}

nlohmann::json FieldCodec<ParticleColorRange>::Write(const ParticleColorRange& v) {
    if (v.a == v.b) {
        return FieldCodec<Vec4>::Write(v.a);
    }
    return {FieldCodec<Vec4>::Write(v.a), FieldCodec<Vec4>::Write(v.b)};
}

bool FieldCodec<ParticleBurst>::Read(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx) {
    const nlohmann::json* time = Member(j, "time", TypeName(), ctx);
    // Looked up only when "time" was found, so a missing "time" gives one error rather than two. A
    // non-null `count` therefore implies a non-null `time`, and the test below needs to check only
    // `count`.
    const nlohmann::json* count = time ? Member(j, "count", TypeName(), ctx) : nullptr;
    ParticleBurst burst;
    if (!count || !FieldCodec<float>::Read(*time, burst.time, ctx) ||
        !FieldCodec<int>::Read(*count, burst.count, ctx)) {
        return false;
    }
    // Both ends are allowed: 0 and 10000 pass, -1 and 10001 are refused.
    if (burst.count < 0 || burst.count > kMaxBurstCount) {
        ctx.Error("a burst's count " + std::to_string(burst.count) + " is out of range: expected from 0 to " +
                  std::to_string(kMaxBurstCount));
        return false;
    }
    out = burst;
    return true;
}

nlohmann::json FieldCodec<ParticleBurst>::Write(const ParticleBurst& v) {
    // The json library turns a braced list into an object when each element is a pair starting
    // with a string, which is the case here.
    return {{"time", v.time}, {"count", v.count}};
}

bool FieldCodec<ParticleColorKey>::Read(const nlohmann::json& j, ParticleColorKey& out, LoadContext& ctx) {
    const nlohmann::json* time = Member(j, "time", TypeName(), ctx);
    const nlohmann::json* color = time ? Member(j, "color", TypeName(), ctx) : nullptr;
    ParticleColorKey key;
    if (!color || !FieldCodec<float>::Read(*time, key.time, ctx) ||
        !FieldCodec<Vec4>::Read(*color, key.color, ctx)) {
        return false;
    }
    out = key;
    return true;
}

nlohmann::json FieldCodec<ParticleColorKey>::Write(const ParticleColorKey& v) {
    return {{"time", v.time}, {"color", FieldCodec<Vec4>::Write(v.color)}};
}

bool FieldCodec<ParticleSizeKey>::Read(const nlohmann::json& j, ParticleSizeKey& out, LoadContext& ctx) {
    const nlohmann::json* time = Member(j, "time", TypeName(), ctx);
    const nlohmann::json* size = time ? Member(j, "size", TypeName(), ctx) : nullptr;
    ParticleSizeKey key;
    if (!size || !FieldCodec<float>::Read(*time, key.time, ctx) ||
        !FieldCodec<float>::Read(*size, key.size, ctx)) {
        return false;
    }
    out = key;
    return true;
}

nlohmann::json FieldCodec<ParticleSizeKey>::Write(const ParticleSizeKey& v) {
    return {{"time", v.time}, {"size", v.size}};
}

} // namespace rs
