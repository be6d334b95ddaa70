#pragma once

// How each kind of field value is read from scene data, written to a dump, and copied with a
// template copy. A type T is a field type when FieldCodec<T> has:
//   static const char* TypeName();
//   static bool Read(const nlohmann::json&, T&, LoadContext&);   // logs errors into the context
//   static nlohmann::json Write(const T&);
//   static void Copy(const T& from, T& to, const CloneMap&);     // remaps references into a copy
// and may have
//   static nlohmann::json Schema();   // JSON Schema of the value (`ringsquad schema`, `ringsquad doc`)

#include "platform/core/CloneMap.h"
#include "platform/core/FieldRange.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace rs {

template <typename T, typename Enable = void> struct FieldCodec;

// Enumerations are written by name. Declare the names once beside the enumeration:
//   template <> struct EnumNames<ForceMode> {
//       static constexpr std::pair<ForceMode, const char*> values[] = {{ForceMode::Force, "Force"}, ...};
//   };
template <typename E> struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <typename E> const char* EnumToName(E value) {
    for (const auto& [v, n] : EnumNames<E>::values) {
        if (v == value) {
            return n;
        }
    }
    return "";
}

namespace detail {
std::string JsonKindName(const nlohmann::json& j);
bool ReadFloats(const nlohmann::json& j, float* out, size_t count, const char* typeName, LoadContext& ctx);
// {"type": "array", "items": {"type": "number"}} with `min` to `max` entries.
nlohmann::json NumberListSchema(size_t min, size_t max);
// True when every number of `j` (the value, or each entry of a list) lies within `range`; otherwise
// an error of the field (of the entry, in a list) that names the value and the bounds.
bool InRange(const nlohmann::json& j, const FieldRange& range, LoadContext& ctx);
// `schema` with the bounds of `range` on its numbers (on its entries, for a list of numbers).
nlohmann::json BoundedSchema(nlohmann::json schema, const FieldRange& range);
} // namespace detail

// The JSON Schema of a field of type V; a codec without Schema() accepts any value.
template <typename V> nlohmann::json FieldSchema() {
    if constexpr (requires { FieldCodec<V>::Schema(); }) {
        return FieldCodec<V>::Schema();
    } else {
        return nlohmann::json::object();
    }
}

template <typename T> struct PlainCopy {
    static void Copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <> struct FieldCodec<bool> : PlainCopy<bool> {
    static const char* TypeName() { return "bool"; }
    static nlohmann::json Schema() { return {{"type", "boolean"}}; }
    static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.Error("expected true or false, found " + detail::JsonKindName(j));
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v) { return v; }
};

template <typename I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> : PlainCopy<I> {
    static const char* TypeName() { return "int"; }
    static nlohmann::json Schema() { return {{"type", "integer"}}; }
    static bool Read(const nlohmann::json& j, I& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error("expected an integer, found " + detail::JsonKindName(j));
            return false;
        }
        const auto v = JsonText::Int64(j);
        if (!v && j.is_number_float() && std::isfinite(j.get<double>()) &&
            j.get<double>() != std::trunc(j.get<double>())) {
            ctx.Error("expected an integer, found " + j.dump());
            return false;
        }
        if (!v || *v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            (*v > 0 && static_cast<uint64_t>(*v) > static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
            ctx.Error("integer " + j.dump() + " out of range");
            return false;
        }
        out = static_cast<I>(*v);
        return true;
    }
    static nlohmann::json Write(const I& v) { return v; }
};

template <typename F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCopy<F> {
    static const char* TypeName() { return "float"; }
    static nlohmann::json Schema() { return {{"type", "number"}}; }
    static bool Read(const nlohmann::json& j, F& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error("expected a number, found " + detail::JsonKindName(j));
            return false;
        }
        const auto v = JsonText::Float(j);
        if (!v) {
            ctx.Error("number " + j.dump() + " out of range");
            return false;
        }
        out = static_cast<F>(*v);
        return true;
    }
    static nlohmann::json Write(const F& v) { return v; }
};

template <> struct FieldCodec<std::string> : PlainCopy<std::string> {
    static const char* TypeName() { return "string"; }
    static nlohmann::json Schema() { return {{"type", "string"}}; }
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected a string, found " + detail::JsonKindName(j));
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <> struct FieldCodec<Vec2> : PlainCopy<Vec2> {
    static const char* TypeName() { return "vec2"; }
    static nlohmann::json Schema() { return detail::NumberListSchema(2, 2); }
    static bool Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
        return detail::ReadFloats(j, &out.x, 2, "[x, y]", ctx);
    }
    static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};

template <> struct FieldCodec<Vec3> : PlainCopy<Vec3> {
    static const char* TypeName() { return "vec3"; }
    static nlohmann::json Schema() { return detail::NumberListSchema(3, 3); }
    static bool Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
        return detail::ReadFloats(j, &out.x, 3, "[x, y, z]", ctx);
    }
    static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

// Colours and other 4-vectors: [r, g, b, a], [r, g, b] (alpha 1) or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldCodec<Vec4> : PlainCopy<Vec4> {
    static const char* TypeName() { return "vec4"; }
    static nlohmann::json Schema();
    static bool Read(const nlohmann::json& j, Vec4& out, LoadContext& ctx);
    static nlohmann::json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// Rotations: Euler degrees [x, y, z] (z, then x, then y) or a quaternion [x, y, z, w].
template <> struct FieldCodec<Quat> : PlainCopy<Quat> {
    static const char* TypeName() { return "rotation"; }
    static nlohmann::json Schema();
    static bool Read(const nlohmann::json& j, Quat& out, LoadContext& ctx);
    static nlohmann::json Write(const Quat& q);
};

template <NamedEnum E> struct FieldCodec<E> : PlainCopy<E> {
    static const char* TypeName() { return "enum"; }
    static nlohmann::json Schema() {
        nlohmann::json names = nlohmann::json::array();
        for (const auto& [v, n] : EnumNames<E>::values) {
            names.push_back(n);
        }
        return {{"enum", names}};
    }
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        if (j.is_string()) {
            for (const auto& [v, n] : EnumNames<E>::values) {
                if (j.get<std::string>() == n) {
                    out = v;
                    return true;
                }
            }
        } else if (const auto number = JsonText::Int64(j); j.is_number_integer() && number) {
            for (const auto& [v, n] : EnumNames<E>::values) {
                if (static_cast<int64_t>(v) == *number) {
                    out = v;
                    return true;
                }
            }
        }
        std::string names;
        for (const auto& [v, n] : EnumNames<E>::values) {
            names += names.empty() ? "" : ", ";
            names += n;
        }
        ctx.Error("expected one of " + names + ", found " + j.dump());
        return false;
    }
    static nlohmann::json Write(const E& v) { return EnumToName(v); }
};

template <typename T> struct FieldCodec<std::vector<T>> {
    static std::string TypeNameString() { return std::string("list of ") + FieldCodec<T>::TypeName(); }
    static const char* TypeName() {
        static const std::string name = TypeNameString();
        return name.c_str();
    }
    static nlohmann::json Schema() { return {{"type", "array"}, {"items", FieldSchema<T>()}}; }
    static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list, found " + detail::JsonKindName(j));
            return false;
        }
        // Size first: deferred reference fix-ups keep pointers to the elements.
        out.clear();
        out.resize(j.size());
        bool ok = true;
        const std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json result = nlohmann::json::array();
        for (const T& item : v) {
            result.push_back(FieldCodec<T>::Write(item));
        }
        return result;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            FieldCodec<T>::Copy(from[i], to[i], map);
        }
    }
};

template <typename T, size_t N> struct FieldCodec<std::array<T, N>> {
    static const char* TypeName() { return "array"; }
    static nlohmann::json Schema() {
        return {{"type", "array"}, {"items", FieldSchema<T>()}, {"minItems", N}, {"maxItems", N}};
    }
    static bool Read(const nlohmann::json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.Error("expected a list of " + std::to_string(N) + " entries, found " +
                      detail::JsonKindName(j));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i) {
            ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
    static nlohmann::json Write(const std::array<T, N>& v) {
        nlohmann::json result = nlohmann::json::array();
        for (const T& item : v) {
            result.push_back(FieldCodec<T>::Write(item));
        }
        return result;
    }
    static void Copy(const std::array<T, N>& from, std::array<T, N>& to, const CloneMap& map) {
        for (size_t i = 0; i < N; ++i) {
            FieldCodec<T>::Copy(from[i], to[i], map);
        }
    }
};

} // namespace rs

#include "platform/core/RefCodec.h"
