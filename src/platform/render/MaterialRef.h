/*
 * Pairs a material file's path with the loaded material and moves that pair in and out of scene
 * JSON. Read turns null or an empty string into an empty reference; for other strings it checks
 * the path before loading and reports problems through the context. Write stores the path alone,
 * so Read has to fetch the material again.
 */
#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"

#include <memory>
#include <string>

namespace rs {

// A material by file, as components hold it ("materials/cell_selected.json" in data, null or "" for
// none). Loaded through RenderAssets, so equal paths share one material.
struct MaterialRef {
    std::string path;
    std::shared_ptr<const Material> material;

    MaterialRef() = default;
    explicit MaterialRef(std::shared_ptr<const Material> data) : material(std::move(data)) {}
    static MaterialRef Load(const std::string& path) {
        MaterialRef ref;
        ref.path = path;
        ref.material = RenderAssets::LoadMaterial(path);
        return ref;
    }
    explicit operator bool() const { return material != nullptr; }
    // Compares the loaded materials and ignores the paths, so two references whose loading failed
    // equal each other and an empty one.
    friend bool operator==(const MaterialRef& a, const MaterialRef& b) { return a.material == b.material; }
};

template <> struct FieldCodec<MaterialRef> : PlainCopy<MaterialRef> {
    static const char* TypeName() { return "material"; }
    static nlohmann::json Schema() {
        return {{"type", {"string", "null"}},
                {"description", "a material file, e.g. \"materials/red.json\""}};
    }
    static bool Read(const nlohmann::json& j, MaterialRef& out, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            out = MaterialRef{};
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected a material file path, found " + detail::JsonKindName(j));
            return false;
        }
        if (const std::string problem = Assets::PathProblem(j.get<std::string>()); !problem.empty()) {
            ctx.Error(problem);
            return false;
        }
        out = MaterialRef::Load(j.get<std::string>());
        // A failed load leaves `out` with its path but no material, and the message takes the path
        // from there.
        if (!out) {
            ctx.Error("material \"" + out.path + "\" cannot be loaded");
            return false;
        }
        return true;
    }
    static nlohmann::json Write(const MaterialRef& v) {
        // A reference built directly from a material has no path and is written as null.
        return v.path.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path);
    }
};

} // namespace rs
