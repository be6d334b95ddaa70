/*
 * Describes a mesh as data, either a file or a built-in shape with optional parameters, and builds
 * it on request. FromJson fills the description and ToJson writes it back in its shortest form.
 * Key gives it a text identity, UnitAndScale splits a stretchable shape into a unit shape and a
 * stretch, and Build produces the vertices. Wherever both are set, the asset takes precedence over
 * the shape. Parameters stay unset until given, and the defaults are filled in only by
 * UnitAndScale and Build.
 */
#include "platform/render/MeshSource.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/render/ModelAsset.h"

#include <cmath>
#include <sstream>

namespace rs {
namespace {

// Appends the numbers of a flat JSON array to `out`. Success guarantees a length that is a
// multiple of `stride`, which lets Build step through the values in groups without a bounds check.
// An empty array passes. On failure `error` is set, and `out` may hold the values read so far.
bool ReadFloatList(const nlohmann::json& j, const char* field, size_t stride, std::vector<float>& out,
                   std::string& error) {
    if (!j.is_array() || j.size() % stride != 0) {
        error = std::string("'") + field + "' must be a flat list of numbers, " + std::to_string(stride) +
                " per vertex";
        return false;
    }
    out.reserve(j.size());
    for (const auto& v : j) {
        const auto f = JsonText::Float(v);
        if (!f) {
            error = std::string("'") + field + "' holds a value that is not a finite number";
            return false;
        }
        out.push_back(*f);
    }
    return true;
}

} // namespace

// Only parameters that are set enter the key, each with its own label so that a radius and a
// height of 2 cannot be confused. A box of size 2, 1, 3 gives "Box size 2,1,3". A plain box and
// one with an explicit size of 1, 1, 1 have different keys although their meshes are alike.
std::string MeshSource::Key() const {
    if (!asset.empty()) {
        return "asset:" + asset;
    }
    std::ostringstream key;
    key << EnumToName(shape);
    if (size) {
        key << " size " << size->x << "," << size->y << "," << size->z;
    }
    if (radius) {
        key << " r " << *radius;
    }
    if (height) {
        key << " h " << *height;
    }
    if (innerRadius) {
        key << " ir " << *innerRadius;
    }
    if (segments) {
        key << " s " << *segments;
    }
    if (rings) {
        key << " rings " << *rings;
    }
    return key.str();
}

// Gives a unit version of the shape and the scale that stretches it back to the described size. A
// cylinder of radius 0.3 without a height becomes one of radius 1 and height 1 with scale (0.3, 2,
// 0.3). The defaults used here must match those in Build, or the stretched unit mesh would differ
// in size from the built one.
std::optional<std::pair<MeshSource, Vec3>> MeshSource::UnitAndScale() const {
    if (!asset.empty()) {
        return std::nullopt;
    }
    // Copying the whole source keeps segments and rings, so shapes of different detail get
    // different unit meshes.
    MeshSource unit = *this;
    Vec3 scale{1.0f};
    switch (shape) {
    case PrimitiveShape::Box:
        scale = size.value_or(Vec3{1.0f});
        unit.size = Vec3{1.0f};
        break;
    case PrimitiveShape::Sphere:
        scale = Vec3{radius.value_or(0.5f)};
        unit.radius = 1.0f;
        break;
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Cone: {
        const float r = radius.value_or(0.5f);
        scale = {r, height.value_or(shape == PrimitiveShape::Cone ? 1.0f : 2.0f), r};
        unit.radius = 1.0f;
        unit.height = 1.0f;
        break;
    }
    case PrimitiveShape::Plane: {
        const Vec3 s = size.value_or(Vec3{10.0f, 0.0f, 10.0f});
        // A plane has no thickness, so y is scaled by 1; passing on a size of 0 there would fail
        // the check for positive scales below.
        scale = {s.x, 1.0f, s.z};
        unit.size = Vec3{1.0f, 0.0f, 1.0f};
        break;
    }
    // Stretching a capsule's height would distort its round caps, and one scale cannot set a
    // ring's two radii independently.
    default:
        return std::nullopt;
    }
    // Zero, negative, NaN and infinite scales give nothing, so the caller goes on using the mesh
    // as built. The sum is finite only if each part is.
    if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f) ||
        !std::isfinite(scale.x + scale.y + scale.z)) {
        return std::nullopt;
    }
    return std::pair{std::move(unit), scale};
}

// Takes one of three routes: a part of a model file, a JSON mesh file, or a generator for a
// built-in shape. A failure returns nothing and leaves the reason in `error`.
std::optional<MeshData> MeshSource::Build(std::string& error) const {
    if (!asset.empty() && ModelAsset::IsModelPath(asset)) {
        std::string file, part, modelError;
        // Separates a path such as "models/x.glb#Mesh" into the file to load and the mesh wanted
        // from it.
        ModelAsset::Split(asset, file, part);
        const std::shared_ptr<const ModelAsset> model = ModelAsset::Load(file, modelError);
        if (!model) {
            error = modelError;
            return std::nullopt;
        }
        std::optional<MeshData> mesh = model->BuildMesh(part, modelError);
        if (!mesh) {
            error = "model '" + file + "': " + modelError;
        }
        return mesh;
    }
    if (!asset.empty()) {
        std::string readError;
        const std::optional<std::string> text = Assets::ReadText(asset, readError);
        if (!text) {
            error = "mesh '" + asset + "': " + readError;
            return std::nullopt;
        }
        const auto parsed = JsonText::Parse(*text, readError);
        if (!parsed) {
            error = "mesh '" + asset + "': " + readError;
            return std::nullopt;
        }
        const nlohmann::json& j = *parsed;
        if (!j.is_object()) {
            error = "mesh '" + asset + "': not a JSON object";
            return std::nullopt;
        }
        MeshData mesh;
        std::vector<float> p, n, uv;
        std::string fieldError;
        // The contains tests come first because operator[] on a const JSON object needs an
        // existing key. ReadFloatList sets fieldError when it fails, so an empty fieldError below
        // can only mean that positions are missing.
        if (!j.contains("positions") || !ReadFloatList(j["positions"], "positions", 3, p, fieldError) ||
            (j.contains("normals") && !ReadFloatList(j["normals"], "normals", 3, n, fieldError)) ||
            (j.contains("uvs") && !ReadFloatList(j["uvs"], "uvs", 2, uv, fieldError))) {
            error = "mesh '" + asset + "': " + (fieldError.empty() ? "'positions' is missing" : fieldError);
            return std::nullopt;
        }
        for (size_t i = 0; i < p.size(); i += 3) {
            mesh.positions.emplace_back(p[i], p[i + 1], p[i + 2]);
        }
        for (size_t i = 0; i < n.size(); i += 3) {
            mesh.normals.emplace_back(n[i], n[i + 1], n[i + 2]);
        }
        for (size_t i = 0; i < uv.size(); i += 2) {
            mesh.uvs.emplace_back(uv[i], uv[i + 1]);
        }
        if (!j.contains("indices") || !j["indices"].is_array()) {
            error = "mesh '" + asset + "': 'indices' must be a list of vertex numbers";
            return std::nullopt;
        }
        for (const auto& v : j["indices"]) {
            // Negative and fractional numbers are refused by the type test. The upper limit keeps
            // the conversion to 32 bits from wrapping: 4294967296 would turn into index 0.
            if (!v.is_number_unsigned() || v.get<uint64_t>() > 0xFFFFFFFFull) {
                error = "mesh '" + asset + "': 'indices' must hold whole numbers >= 0";
                return std::nullopt;
            }
            mesh.indices.push_back(v.get<uint32_t>());
        }
        if (mesh.normals.empty()) {
            mesh.RecalculateNormals();
        }
        std::string invalid;
        if (!mesh.IsValid(&invalid)) {
            error = "mesh '" + asset + "': " + invalid;
            return std::nullopt;
        }
        // A box is not read from the file, so it is worked out from the positions.
        mesh.RecalculateBounds();
        return mesh;
    }
    switch (shape) {
    case PrimitiveShape::Box:
        return MeshData::Box(size.value_or(Vec3{1.0f}));
    case PrimitiveShape::Sphere:
        return MeshData::Sphere(radius.value_or(0.5f), segments.value_or(12), rings.value_or(8));
    case PrimitiveShape::Capsule:
        // For a capsule, rings counts the rings of a cap, hence a default of 3 where a sphere has
        // 8.
        return MeshData::Capsule(radius.value_or(0.5f), height.value_or(2.0f), segments.value_or(12),
                                 rings.value_or(3));
    case PrimitiveShape::Cylinder:
        return MeshData::Cylinder(radius.value_or(0.5f), height.value_or(2.0f), segments.value_or(12));
    case PrimitiveShape::Cone:
        return MeshData::Cone(radius.value_or(0.5f), height.value_or(1.0f), segments.value_or(12));
    case PrimitiveShape::Plane: {
        // Only x and z matter for a plane; the y of its size is ignored.
        const Vec3 s = size.value_or(Vec3{10.0f, 0.0f, 10.0f});
        return MeshData::Plane(s.x, s.z, segments.value_or(1));
    }
    case PrimitiveShape::Ring:
        return MeshData::Ring(innerRadius.value_or(0.4f), radius.value_or(0.5f), segments.value_or(24));
    case PrimitiveShape::None:
        break;
    }
    // Reached when neither an asset nor a shape was set, which counts as a failure and not as an
    // empty mesh.
    error = "no mesh given";
    return std::nullopt;
}

// Accepts null for no mesh, a string, or an object with parameters. `out` is reset first so that
// nothing from an earlier value survives; after a failure it may be partly filled.
bool MeshSource::FromJson(const nlohmann::json& j, MeshSource& out, std::string& error) {
    out = MeshSource{};
    auto shapeByName = [&](const std::string& name) {
        for (const auto& [value, text] : EnumNames<PrimitiveShape>::values) {
            if (name == text) {
                out.shape = value;
                return true;
            }
        }
        return false;
    };
    if (j.is_null()) {
        return true;
    }
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // A slash or a dot marks a file, so "rock.json" is an asset while "Box" is looked up as a
        // shape, with case mattering. A file name with neither has to be given through the "asset"
        // key.
        if (text.find('/') != std::string::npos || text.find('.') != std::string::npos) {
            out.asset = text;
            return true;
        }
        if (!shapeByName(text)) {
            error = "unknown mesh shape \"" + text +
                    "\" (Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring or a mesh file)";
            return false;
        }
        return true;
    }
    if (!j.is_object()) {
        error = "expected a shape name, a mesh file or {\"shape\": ...}";
        return false;
    }
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // These two helpers write to the parameter only once the value has passed, so a refused
        // one stays unset.
        auto number = [&](std::optional<float>& slot) {
            const auto f = JsonText::Float(value);
            if (!f) {
                error = "mesh '" + key + "': expected a number";
                return false;
            }
            slot = *f;
            return true;
        };
        auto count = [&](std::optional<int>& slot) {
            // Beyond a few hundred a built-in shape only costs memory: cap it so data cannot ask for
            // billions of vertices.
            const auto n = JsonText::Int(value);
            // The type test refuses 12.0 whatever JsonText::Int makes of it, and !n has to precede
            // the reads of *n. Zero is let through because the generators raise segment counts to
            // their own minimum.
            if (!value.is_number_integer() || !n || *n < 0 || *n > 1024) {
                error = "mesh '" + key + "': expected a whole number from 0 to 1024";
                return false;
            }
            slot = *n;
            return true;
        };
        bool ok = true;
        if (key == "shape") {
            ok = value.is_string() && shapeByName(value.get<std::string>());
            if (!ok) {
                error = "unknown mesh shape " + value.dump();
            }
        } else if (key == "asset") {
            ok = value.is_string();
            if (ok) {
                out.asset = value.get<std::string>();
            } else {
                error = "mesh 'asset': expected a file path";
            }
        } else if (key == "size") {
            std::optional<float> x, y, z;
            // The length is tested before the elements are read, and each assignment counts as
            // true only if it received a number. Zero is therefore a valid component.
            ok = value.is_array() && value.size() == 3 && (x = JsonText::Float(value[0])) &&
                 (y = JsonText::Float(value[1])) && (z = JsonText::Float(value[2]));
            if (ok) {
                out.size = Vec3{*x, *y, *z};
            } else {
                error = "mesh 'size': expected [x, y, z]";
            }
        } else if (key == "radius") {
            ok = number(out.radius);
        } else if (key == "height") {
            ok = number(out.height);
        } else if (key == "innerRadius") {
            ok = number(out.innerRadius);
        } else if (key == "segments") {
            ok = count(out.segments);
        } else if (key == "rings") {
            ok = count(out.rings);
        } else {
            error = "mesh: unknown parameter '" + key + "'";
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // Checked after the loop, since the keys may come in any order. Parameters alone, as in
    // {"radius": 1}, are not enough to name a mesh.
    if (out.shape == PrimitiveShape::None && out.asset.empty()) {
        error = "mesh: give \"shape\" or \"asset\"";
        return false;
    }
    return true;
}

// Picks the shortest form: the path for an asset, the bare name for a shape without parameters,
// null for no mesh, and otherwise an object. Unset parameters are left out, so they go on
// following the defaults when the data is read again. A box of size 2, 1, 3 becomes {"shape":
// "Box", "size": [2, 1, 3]}.
nlohmann::json MeshSource::ToJson() const {
    if (!asset.empty()) {
        return asset;
    }
    if (!size && !radius && !height && !innerRadius && !segments && !rings) {
        return shape == PrimitiveShape::None ? nlohmann::json(nullptr) : nlohmann::json(EnumToName(shape));
    }
    nlohmann::json j{{"shape", EnumToName(shape)}};
    if (size) {
        j["size"] = {size->x, size->y, size->z};
    }
    if (radius) {
        j["radius"] = *radius;
    }
    if (height) {
        j["height"] = *height;
    }
    if (innerRadius) {
        j["innerRadius"] = *innerRadius;
    }
    if (segments) {
        j["segments"] = *segments;
    }
    if (rings) {
        j["rings"] = *rings;
    }
    return j;
}

} // namespace rs
