#pragma once

#include "platform/core/FieldCodec.h" // EnumNames
#include "platform/render/MeshData.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace rs {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring };

template <> struct EnumNames<PrimitiveShape> {
    static constexpr std::pair<PrimitiveShape, const char*> values[] = {
        {PrimitiveShape::None, "None"},         {PrimitiveShape::Box, "Box"},
        {PrimitiveShape::Sphere, "Sphere"},     {PrimitiveShape::Capsule, "Capsule"},
        {PrimitiveShape::Cylinder, "Cylinder"}, {PrimitiveShape::Cone, "Cone"},
        {PrimitiveShape::Plane, "Plane"},       {PrimitiveShape::Ring, "Ring"}};
};

// Which mesh a renderer draws: a built-in shape with optional parameters, or a mesh file. In data:
//   "Box"                                            a shape by name, default parameters
//   {"shape": "Capsule", "radius": 0.4, "height": 1.6, "segments": 10}
//   {"shape": "Box", "size": [1, 2, 1]}   {"shape": "Ring", "innerRadius": 2.6, "radius": 2.9}
//   "meshes/rock.json" or {"asset": "meshes/rock.json"}   a mesh file below the assets folder
//   "models/tower.glb", "models/fighter.glb#Arm"          a glTF model or one of its meshes (ModelAsset)
// Unset parameters take the shape's defaults (MeshData's generators). A mesh file is JSON:
//   {"positions": [x, y, z, ...], "indices": [...], "normals": [...]?, "uvs": [u, v, ...]?}
// (flat number lists; normals are computed when missing).
struct MeshSource {
    PrimitiveShape shape = PrimitiveShape::None;
    std::string asset;
    std::optional<Vec3> size;
    std::optional<float> radius;
    std::optional<float> height;
    std::optional<float> innerRadius;
    std::optional<int> segments;
    std::optional<int> rings;

    static MeshSource Primitive(PrimitiveShape shape) {
        MeshSource s;
        s.shape = shape;
        return s;
    }
    bool Empty() const { return shape == PrimitiveShape::None && asset.empty(); }
    // Equal sources give equal keys (and share one mesh).
    std::string Key() const;
    // Builds the shape, or loads the file (relative to the assets folder). Nothing, with `error`
    // set, for a file that is missing or malformed.
    std::optional<MeshData> Build(std::string& error) const;

    // For a shape whose mesh is a unit one stretched (a box, sphere, cylinder, cone or plane of any
    // size, its other parameters kept): that unit shape and the stretch, positive on every axis.
    // Nothing for files, capsules and rings, or sizes that are not above zero.
    std::optional<std::pair<MeshSource, Vec3>> UnitAndScale() const;

    // Parses the data forms above; false with `error` naming the problem.
    static bool FromJson(const nlohmann::json& j, MeshSource& out, std::string& error);
    nlohmann::json ToJson() const;
    friend bool operator==(const MeshSource& a, const MeshSource& b) { return a.Key() == b.Key(); }
};

} // namespace rs
