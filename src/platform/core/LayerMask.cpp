/*
 * Converts a layer mask between its 32-bit value and its JSON form: reading takes a number or a
 * list of layer names, and writing prefers names, falling back to the number when names can't
 * express the mask.
 */
#include "platform/core/LayerMask.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"

#include <limits>

namespace rs {

bool FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Any 32 bits: -1 is every layer.
        const auto v = JsonText::Int64(j);
        if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<uint32_t>::max()) {
            ctx.Error("layer mask " + j.dump() + " out of range");
            return false;
        }
        // The cast wraps modulo 2^32, so -1 becomes 4294967295 with all 32 bits set.
        out.value = static_cast<uint32_t>(*v);
        return true;
    }
    if (!j.is_array()) {
        ctx.Error("expected a layer mask: a number or a list of layer names, found " +
                  detail::JsonKindName(j));
        return false;
    }
    // Collected in a local so that `out` keeps its old value when a later name fails. Layers 0 and
    // 3 give 1 | 8 = 9; an empty list gives 0.
    uint32_t mask = 0;
    const Engine* engine = Engine::Current();
    for (const auto& name : j) {
        // Without a current engine there is no name table, so every entry counts as unknown, as
        // does one that isn't a string.
        const int index =
            name.is_string() && engine ? engine->project().LayerIndex(name.get<std::string>()) : -1;
        if (index < 0) {
            ctx.Error("unknown layer " + name.dump() + " in a layer mask");
            return false;
        }
        mask |= 1u << index;
    }
    out.value = mask;
    return true;
}

nlohmann::json FieldCodec<LayerMask>::Write(const LayerMask& mask) {
    const Engine* engine = Engine::Current();
    if (!engine) {
        return mask.value;
    }
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) {
        if (mask.Contains(i)) {
            const std::string& name = engine->project().layers[static_cast<size_t>(i)];
            if (name.empty()) {
                return mask.value; // an unnamed layer: keep the number
            }
            names.push_back(name);
        }
    }
    return names;
}

} // namespace rs
