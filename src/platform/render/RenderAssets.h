#pragma once

#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshSource.h"

#include <memory>
#include <string>

namespace rs {

// Process-wide caches of immutable meshes and materials, so that renderers naming the same mesh or
// material file share one copy (and so one instanced draw). Meshes of equal content share one copy
// too, whatever their names. A model's material ("models/x.glb#Skin") is its surface without the
// colour (one material for every plain-coloured model part); the model's objects carry the colour
// as their renderers' tint. Usable headless. Entries live for the
// whole run. Failures log an error naming the file (once per name) and give null.
class RenderAssets {
public:
    static std::shared_ptr<const MeshData> Mesh(const MeshSource& source);
    // `path` is relative to the assets folder ("materials/red.json").
    static std::shared_ptr<const Material> LoadMaterial(const std::string& path);
    static void Clear();

    // What the caches hold, moved out so that the next loads read every file afresh, and put back by
    // Restore, which drops whatever was loaded in between (live reload checks an edited scene this way
    // and keeps the old assets when the check fails).
    struct Stash;
    static std::shared_ptr<Stash> Take();
    static void Restore(std::shared_ptr<Stash> stash);
};

// Mesh fields: the forms MeshSource reads; a mesh file that cannot be loaded is an error of the field.
template <> struct FieldCodec<MeshSource> : PlainCopy<MeshSource> {
    static const char* TypeName() { return "mesh"; }
    static nlohmann::json Schema() {
        nlohmann::json shapes = nlohmann::json::array();
        for (const auto& [value, name] : EnumNames<PrimitiveShape>::values) {
            if (value != PrimitiveShape::None) {
                shapes.push_back(name);
            }
        }
        const nlohmann::json number = {{"type", "number"}};
        const nlohmann::json count = {{"type", "integer"}, {"minimum", 0}, {"maximum", 1024}};
        // A string with a '/' or a '.' names a mesh file; any other string must be a shape name.
        const nlohmann::json file = {{"type", "string"}, {"pattern", "[./]"}};
        nlohmann::json parameters = {{"type", "object"},
                                     {"properties",
                                      {{"shape", {{"enum", shapes}}},
                                       {"asset", file},
                                       {"size", detail::NumberListSchema(3, 3)},
                                       {"radius", number},
                                       {"height", number},
                                       {"innerRadius", number},
                                       {"segments", count},
                                       {"rings", count}}},
                                     {"additionalProperties", false}};
        return {{"anyOf", {{{"type", "null"}}, {{"enum", shapes}}, file, parameters}},
                {"description",
                 "a shape name (Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring), a mesh file, "
                 "or {\"shape\", \"size\", \"radius\", ...}"}};
    }
    static bool Read(const nlohmann::json& j, MeshSource& out, LoadContext& ctx) {
        std::string error;
        if (!MeshSource::FromJson(j, out, error)) {
            ctx.Error(error);
            return false;
        }
        if (const std::string problem = Assets::PathProblem(out.asset);
            !out.asset.empty() && !problem.empty()) {
            ctx.Error(problem);
            return false;
        }
        if (!out.Empty() && !RenderAssets::Mesh(out)) {
            ctx.Error("mesh " + j.dump() + " cannot be built or loaded");
            return false;
        }
        return true;
    }
    static nlohmann::json Write(const MeshSource& v) { return v.ToJson(); }
};

} // namespace rs
