#pragma once

#include "platform/core/FieldCodec.h"

#include <cstdint>

namespace rs {

// A set of layers (bit i = layer i). In data: a number, or a list of layer names from project.json.
struct LayerMask {
    uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
};

template <> struct FieldCodec<LayerMask> : PlainCopy<LayerMask> {
    static const char* TypeName() { return "layer mask"; }
    static nlohmann::json Schema() {
        return {{"anyOf",
                 {{{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295u}},
                  {{"type", "array"}, {"items", {{"$ref", "#/$defs/layerName"}}}}}},
                {"description", "a bit mask or a list of layer names from project.json"}};
    }
    static bool Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx);
    static nlohmann::json Write(const LayerMask& mask);
};

} // namespace rs
