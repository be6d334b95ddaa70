/*
 * Reads glTF models into the engine's left-handed space and hands them out as flat meshes or as
 * object trees. Parse converts materials, then meshes, nodes and animations, in that order because
 * each stage checks or uses indices and paths set up by earlier ones, and it gives up with an
 * error at the first problem. Load wraps Parse with a process-wide cache keyed by path, which
 * remembers failures as well as models. BuildMesh flattens a model or picks out one part, while
 * BuildObjects walks the same node tree and creates an object per node, whose renderers name their
 * meshes in the "file#mesh/primitive" form that BuildMesh takes apart.
 */
#include "platform/render/ModelAsset.h"

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <tiny_gltf.h>
#include <unordered_map>
#include <utility>

namespace rs {
namespace {

// glTF is right-handed with +x to the model's left; we are left-handed with +x right. Mirroring x
// maps one onto the other; a quaternion mirrored in x keeps x and w and negates y and z.
Vec3 Mirror(const Vec3& v) {
    // Positions, normals, node translations and translation keys all pass through here. Scales do
    // not, since a stretch along x is the same factor in both spaces.
    return Vec3{-v.x, v.y, v.z};
}
// The constructor takes w first, unlike glTF's x, y, z, w order, so callers reorder the numbers
// before mirroring.
Quat Mirror(const Quat& q) {
    return Quat{q.w, q.x, -q.y, -q.z};
}

// Reads accessor `index` as floats, `components` per element (normalised integers are scaled to 0..1).
bool ReadFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out,
                std::string& error) {
    // glTF marks an absent accessor with -1, so a missing one fails here along with an index that
    // is too large.
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    // The one mismatch let through is three components where four are wanted, which the copy loop
    // fills up with 1. Everything else must match exactly, because callers step through the result
    // in fixed groups.
    if (have != components && !(components == 4 && have == 3)) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(have) +
                " components, expected " + std::to_string(components);
        return false;
    }
    if (accessor.bufferView < 0 || accessor.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " has no plain buffer view (sparse data is not read)";
        return false;
    }
    // The order of the tests matters: the view index is proved good before the view is used to
    // look up its buffer index.
    if (accessor.bufferView >= static_cast<int>(model.bufferViews.size()) ||
        model.bufferViews[static_cast<size_t>(accessor.bufferView)].buffer < 0 ||
        model.bufferViews[static_cast<size_t>(accessor.bufferView)].buffer >=
            static_cast<int>(model.buffers.size())) {
        error = "accessor " + std::to_string(index) + " names a buffer that does not exist";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const int componentSize =
        tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (componentSize <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    // Limiting the count and the stride first keeps the product in the size calculation below from
    // growing beyond what a 64-bit size can hold.
    if (accessor.count > buffer.data.size() || view.byteStride > 255) {
        error = "accessor " + std::to_string(index) + " counts more elements than its buffer holds bytes";
        return false;
    }
    // A stride of zero means tightly packed elements, so it is the element's own size: 12 bytes
    // for three floats.
    const size_t stride =
        view.byteStride ? view.byteStride : static_cast<size_t>(componentSize) * static_cast<size_t>(have);
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own bytes, not a full stride. Three packed float triples
    // starting at byte 100 need 100 + 12 * 2 + 12 = 136 bytes.
    const size_t needed = accessor.count == 0 ? 0
                                              : start + stride * (accessor.count - 1) +
                                                    static_cast<size_t>(componentSize * have);
    // Data must fit both the buffer and the view's own length, so an accessor cannot run on into
    // bytes that belong to a neighbouring view.
    if (needed > buffer.data.size() || accessor.byteOffset + (needed - start) > view.byteLength) {
        error = "accessor " + std::to_string(index) + " reaches past the end of its buffer";
        return false;
    }
    // Callers reuse one vector for several attributes, so old values go first. A failure inside
    // the loop leaves a partly filled vector, which callers drop.
    out.clear();
    out.reserve(accessor.count * static_cast<size_t>(components));
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* element = buffer.data.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            if (c >= have) {
                out.push_back(1.0f); // rgb colours get alpha 1
                continue;
            }
            const unsigned char* p = element + c * componentSize;
            float value = 0.0f;
            switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // The bytes may not be aligned for a float, so they are copied out instead of
                // being read through a cast pointer.
                std::memcpy(&value, p, sizeof(float));
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // A normalised byte of 255 becomes 1.0 and 51 becomes 0.2; without the flag, 51
                // stays 51.0.
                value = accessor.normalized ? *p / 255.0f : *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, sizeof v);
                value = accessor.normalized ? v / 65535.0f : v;
                break;
            }
            default:
                error =
                    "accessor " + std::to_string(index) + " holds a component type the engine does not read";
                return false;
            }
            // Refusing NaN and infinity here means that positions, bounds and key times further on
            // only have to deal with finite numbers.
            if (!std::isfinite(value)) {
                error = "accessor " + std::to_string(index) + " holds a value that is not a finite number";
                return false;
            }
            out.push_back(value);
        }
    }
    return true;
}

// Works like ReadFloats, but widens each index to 32 bits without passing through float, which
// could not hold large indices exactly.
bool ReadIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        error = "index accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    if (accessor.type != TINYGLTF_TYPE_SCALAR || accessor.bufferView < 0) {
        error = "index accessor " + std::to_string(index) + " is not a plain list of scalars";
        return false;
    }
    if (accessor.bufferView >= static_cast<int>(model.bufferViews.size()) ||
        model.bufferViews[static_cast<size_t>(accessor.bufferView)].buffer < 0 ||
        model.bufferViews[static_cast<size_t>(accessor.bufferView)].buffer >=
            static_cast<int>(model.buffers.size())) {
        error = "index accessor " + std::to_string(index) + " names a buffer that does not exist";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    // Only widths of one, two and four bytes have a branch in the loop below, so an eight-byte
    // type is refused together with unknown ones.
    if (size != 1 && size != 2 && size != 4) {
        error = "index accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    // As in ReadFloats, the count is limited before it is multiplied by the stride.
    if (accessor.count > buffer.data.size()) {
        error =
            "index accessor " + std::to_string(index) + " counts more indices than its buffer holds bytes";
        return false;
    }
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size);
    const size_t start = view.byteOffset + accessor.byteOffset;
    if (accessor.count > 0 &&
        start + stride * (accessor.count - 1) + static_cast<size_t>(size) > buffer.data.size()) {
        error = "index accessor " + std::to_string(index) + " reaches past the end of its buffer";
        return false;
    }
    out.clear();
    out.reserve(accessor.count);
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + stride * i;
        uint32_t v = 0;
        if (size == 1) {
            v = *p;
        } else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, sizeof s);
            v = s;
        } else {
            std::memcpy(&v, p, sizeof v);
        }
        out.push_back(v);
    }
    return true;
}

// Gathers one primitive's vertex streams and indices into a MeshData. Positions are required;
// normals, texture coordinates, colours and indices are optional, and a stream that is present but
// unreadable fails the whole primitive.
std::optional<MeshData> ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                      std::string& error) {
    // A mode of -1 is the loader's value for "not set", and glTF's default mode is triangles, so
    // both are accepted.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
        error = "only triangle lists are drawn (mode " + std::to_string(primitive.mode) + ")";
        return std::nullopt;
    }
    // Gives -1 for a missing attribute, the same value glTF loaders use for "no accessor", so one
    // sign test covers both.
    auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
    };
    MeshData mesh;
    std::vector<float> values;
    if (attribute("POSITION") < 0) {
        error = "a primitive has no POSITION";
        return std::nullopt;
    }
    if (!ReadFloats(model, attribute("POSITION"), 3, values, error)) {
        return std::nullopt;
    }
    // Stepping by three stays in range because ReadFloats adds exactly the requested number of
    // floats for each element. The later loops rely on the same rule.
    for (size_t i = 0; i < values.size(); i += 3) {
        mesh.positions.push_back(Mirror(Vec3{values[i], values[i + 1], values[i + 2]}));
    }
    if (attribute("NORMAL") >= 0) {
        if (!ReadFloats(model, attribute("NORMAL"), 3, values, error)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < values.size(); i += 3) {
            mesh.normals.push_back(Mirror(Vec3{values[i], values[i + 1], values[i + 2]}));
        }
    }
    if (attribute("TEXCOORD_0") >= 0) {
        if (!ReadFloats(model, attribute("TEXCOORD_0"), 2, values, error)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < values.size(); i += 2) {
            mesh.uvs.emplace_back(values[i], values[i + 1]);
        }
    }
    if (attribute("COLOR_0") >= 0) {
        // Four components are requested even when the file has only rgb, so the loop below can
        // take every colour as four floats.
        if (!ReadFloats(model, attribute("COLOR_0"), 4, values, error)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < values.size(); i += 4) {
            mesh.colors.emplace_back(values[i], values[i + 1], values[i + 2], values[i + 3]);
        }
    }
    if (primitive.indices >= 0) {
        if (!ReadIndices(model, primitive.indices, mesh.indices, error)) {
            return std::nullopt;
        }
    } else {
        // Without indices the vertices are used in file order, so six positions become the
        // triangles 0, 1, 2 and 3, 4, 5.
        for (uint32_t i = 0; i < mesh.positions.size(); ++i) {
            mesh.indices.push_back(i);
        }
    }
    // This has to wait until the indices are filled, since they say which vertices form a face.
    // Append later reads a normal for each position without checking that there are any.
    if (mesh.normals.empty()) {
        mesh.RecalculateNormals();
    }
    // Validation comes after all streams are in place and before the mesh is handed on, and it
    // writes its own reason into the error.
    if (!mesh.IsValid(&error)) {
        return std::nullopt;
    }
    mesh.RecalculateBounds();
    return mesh;
}

// Also serves to convert node translations and scales from double lists. Components the list lacks
// keep the fallback: {0.5} with fallback 1 gives (0.5, 1, 1). The count must not exceed three, the
// size of the result.
Vec3 ColorOf(const std::vector<double>& factor, size_t count, float fallback) {
    Vec3 c{fallback};
    for (size_t i = 0; i < std::min<size_t>(count, factor.size()); ++i) {
        c[static_cast<int>(i)] = static_cast<float>(factor[i]);
    }
    return c;
}

// Unnamed parts get a name from their position in the file, such as "mesh2", so they can still be
// referred to by name. Reordering the file changes such names.
std::string NameOr(const std::string& name, const char* kind, size_t index) {
    return name.empty() ? kind + std::to_string(index) : name;
}

// Adds a transformed copy of one mesh to another. Every stream is filled for each vertex, with
// defaults where the part has none, so that all arrays in the target keep the same length.
void Append(MeshData& into, const MeshData& part, const Mat4& transform, const Vec4& color) {
    const auto base = static_cast<uint32_t>(into.positions.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With a scale of
    // (2, 1, 1), a normal's x is halved, not doubled, and the result is then brought back to
    // length one.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A negative determinant means the transform turns the shape inside out, as a scale of (-1, 1,
    // 1) does.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(Vec3{transform * Vec4{part.positions[i], 1.0f}});
        into.normals.push_back(math::Normalized(normalMatrix * part.normals[i]));
        into.uvs.push_back(part.uvs.empty() ? Vec2{0.0f} : part.uvs[i]);
        into.colors.push_back((part.colors.empty() ? Vec4{1.0f} : part.colors[i]) * color);
    }
    // Indices are shifted past the vertices already present, and a mirroring transform swaps the
    // last two corners to keep the front side in front. With base 10, the triangle 0, 1, 2 becomes
    // 10, 11, 12, or 10, 12, 11 when mirrored.
    for (size_t i = 0; i < part.indices.size(); i += 3) {
        into.indices.push_back(base + part.indices[i]);
        into.indices.push_back(base + part.indices[i + (mirrored ? 2 : 1)]);
        into.indices.push_back(base + part.indices[i + (mirrored ? 1 : 2)]);
    }
}

// Holds either a model and an empty error, or a null model and the reason it could not be loaded.
struct CacheEntry {
    std::shared_ptr<const ModelAsset> model;
    std::string error;
};

// The map is created on first use, so it is ready even if another static object asks for a model
// during startup. Access takes no lock.
std::unordered_map<std::string, CacheEntry>& Cache() {
    static std::unordered_map<std::string, CacheEntry> cache;
    return cache;
}

} // namespace

// Judges only the part before '#', so "models/fighter.glb#Arm" counts as a model. The match is
// case-sensitive, and a bare ".glb" with no name before it does not count.
bool ModelAsset::IsModelPath(const std::string& path) {
    std::string file, part;
    Split(path, file, part);
    auto endsWith = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return file.size() > n && file.compare(file.size() - n, n, suffix) == 0;
    };
    return endsWith(".glb") || endsWith(".gltf");
}

void ModelAsset::Split(const std::string& reference, std::string& file, std::string& part) {
    // The first '#' divides the reference, and any later one belongs to the part. Without one,
    // substr receives npos and takes the whole string as the file.
    const size_t hash = reference.find('#');
    file = reference.substr(0, hash);
    part = hash == std::string::npos ? std::string() : reference.substr(hash + 1);
}

std::optional<ModelAsset> ModelAsset::Parse(const std::string& bytes, bool binary, const std::string& source,
                                            const std::string& baseFolder, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Images are drawn from files by the renderer; the loader only has to name them.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<unsigned int>(bytes.size()), baseFolder)
                           : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                        static_cast<unsigned int>(bytes.size()), baseFolder);
    if (!ok) {
        // The loader may report a failure only as a warning, so that text stands in when the error
        // is empty.
        error = "not a valid glTF file: " + (err.empty() ? warn : err);
        // Trailing line breaks are cut because callers put this text inside longer messages.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        return std::nullopt;
    }
    ModelAsset asset;
    asset.path = source;
    for (size_t m = 0; m < model.materials.size(); ++m) {
        const tinygltf::Material& in = model.materials[m];
        Material material;
        // The full name, such as "models/tower.glb#material0", is unique across models as long as
        // names within a model are. FindMaterial rebuilds the same form, and BuildObjects uses it
        // to load the material.
        material.name = source + "#" + NameOr(in.name, "material", m);
        const auto& pbr = in.pbrMetallicRoughness;
        // Missing factors mean opaque white. Alpha is handled separately because ColorOf returns
        // only three components.
        material.color =
            Vec4{ColorOf(pbr.baseColorFactor, 3, 1.0f),
                 pbr.baseColorFactor.size() > 3 ? static_cast<float>(pbr.baseColorFactor[3]) : 1.0f};
        material.emissive = ColorOf(in.emissiveFactor, 3, 0.0f);
        if (pbr.baseColorTexture.index >= 0) {
            // A material names a texture and the texture names an image, so both steps are
            // range-checked. A texture index that is too large turns into -1 and is reported in
            // the same way as a texture without an image.
            const int t = pbr.baseColorTexture.index;
            const int image = t < static_cast<int>(model.textures.size())
                                  ? model.textures[static_cast<size_t>(t)].source
                                  : -1;
            if (image < 0 || image >= static_cast<int>(model.images.size())) {
                error = "material \"" + NameOr(in.name, "material", m) + "\": its texture has no image";
                return std::nullopt;
            }
            const std::string& uri = model.images[static_cast<size_t>(image)].uri;
            // An image held in a buffer has no uri, and an inline one starts with "data:". Neither
            // gives a file path that the material could keep.
            if (uri.empty() || uri.rfind("data:", 0) == 0) {
                error = "material \"" + NameOr(in.name, "material", m) +
                        "\": the texture is stored inside the model; keep it as an image file beside it";
                return std::nullopt;
            }
            // The uri comes from the model file, so it is checked against the base folder before
            // being joined to it.
            if (const std::string problem = Assets::PathProblemFrom(baseFolder, uri); !problem.empty()) {
                error = "material \"" + NameOr(in.name, "material", m) + "\": image uri: " + problem;
                return std::nullopt;
            }
            // Normalising works on the text alone: "assets/models" and "../tex/a.png" become
            // "assets/tex/a.png". This gives one spelling for a path reached through different
            // folders.
            material.texturePath = (std::filesystem::path(baseFolder) / uri).lexically_normal().string();
        }
        asset.materials.push_back(std::move(material));
    }
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        Mesh mesh;
        mesh.name = NameOr(model.meshes[m].name, "mesh", m);
        for (const tinygltf::Primitive& primitive : model.meshes[m].primitives) {
            std::string primitiveError;
            std::optional<MeshData> data = ReadPrimitive(model, primitive, primitiveError);
            if (!data) {
                error = "mesh \"" + mesh.name + "\": " + primitiveError;
                return std::nullopt;
            }
            // Negative means no material and is allowed. BuildMesh and BuildObjects index the
            // materials on the strength of this check.
            if (primitive.material >= static_cast<int>(asset.materials.size())) {
                error = "mesh \"" + mesh.name + "\": material " + std::to_string(primitive.material) +
                        " does not exist";
                return std::nullopt;
            }
            mesh.primitives.push_back({std::move(*data), primitive.material});
        }
        asset.meshes.push_back(std::move(mesh));
    }
    // All nodes exist before any is filled in, because a node may list a child that comes later
    // and sets that child's parent at once. It also keeps the references taken in the loop valid.
    asset.nodes.resize(model.nodes.size());
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& in = model.nodes[n];
        Node& node = asset.nodes[n];
        node.name = NameOr(in.name, "node", n);
        node.mesh = in.mesh;
        // A value of -1 passes and means that the node draws nothing itself.
        if (in.mesh >= static_cast<int>(asset.meshes.size())) {
            error = "node \"" + node.name + "\": mesh " + std::to_string(in.mesh) + " does not exist";
            return std::nullopt;
        }
        // A node stores position, rotation and scale separately, and animation tracks target those
        // channels one by one, so a combined matrix is refused.
        if (in.matrix.size() == 16) {
            error = "node \"" + node.name + "\": give translation, rotation and scale instead of a matrix";
            return std::nullopt;
        }
        if (in.translation.size() == 3) {
            node.position = Mirror(Vec3{ColorOf(in.translation, 3, 0.0f)});
        }
        // A glTF rotation of [0, 0.6, 0, 0.8] is reordered to w 0.8, y 0.6 and then mirrored to y
        // -0.6.
        if (in.rotation.size() == 4) {
            node.rotation =
                Mirror(Quat{static_cast<float>(in.rotation[3]), static_cast<float>(in.rotation[0]),
                            static_cast<float>(in.rotation[1]), static_cast<float>(in.rotation[2])});
        }
        if (in.scale.size() == 3) {
            node.scale = ColorOf(in.scale, 3, 1.0f);
        }
        // This is an optional custom property; if it is absent or not a boolean, the node keeps
        // its default.
        if (in.extras.Has("castShadows") && in.extras.Get("castShadows").IsBool()) {
            node.castShadows = in.extras.Get("castShadows").Get<bool>();
        }
        for (int child : in.children) {
            // A node may have only one parent, so a child that is already claimed is refused, as
            // is a node that lists itself. The path walk and both builders depend on this to visit
            // a node just once.
            if (child < 0 || child >= static_cast<int>(model.nodes.size()) ||
                asset.nodes[static_cast<size_t>(child)].parent >= 0 || child == static_cast<int>(n)) {
                error = "node \"" + node.name + "\": child " + std::to_string(child) +
                        " is not a node of its own";
                return std::nullopt;
            }
            asset.nodes[static_cast<size_t>(child)].parent = static_cast<int>(n);
            node.children.push_back(child);
        }
    }
    // The roots come from the default scene, else from the first scene, else from every node
    // without a parent.
    if (model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())) {
        asset.roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    } else if (!model.scenes.empty()) {
        asset.roots = model.scenes[0].nodes;
    } else {
        for (size_t n = 0; n < asset.nodes.size(); ++n) {
            if (asset.nodes[n].parent < 0) {
                asset.roots.push_back(static_cast<int>(n));
            }
        }
    }
    // Paths from the roots down; a cycle leaves a node without a path and is refused.
    std::vector<int> stack(asset.roots.rbegin(), asset.roots.rend());
    size_t visited = 0;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n < 0 || n >= static_cast<int>(asset.nodes.size())) {
            error = "the scene names node " + std::to_string(n) + ", which does not exist";
            return std::nullopt;
        }
        Node& node = asset.nodes[static_cast<size_t>(n)];
        // In a proper tree each node is visited once, so more visits than nodes means one was
        // reached again. Without this count a loop would keep the stack from ever running empty.
        if (++visited > asset.nodes.size()) {
            error = "the node tree has a cycle";
            return std::nullopt;
        }
        // A parent is popped before its children are pushed, so its path is ready here and an arm
        // below a body becomes "Body/Arm".
        node.path = node.parent >= 0 ? asset.nodes[static_cast<size_t>(node.parent)].path + "/" + node.name
                                     : node.name;
        // Pushing in reverse makes the stack give the children back in file order.
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& in = model.animations[a];
        Animation animation;
        animation.name = NameOr(in.name, "animation", a);
        // Looping is a custom property too, and an animation without it plays as not looping.
        animation.loop =
            in.extras.Has("loop") && in.extras.Get("loop").IsBool() && in.extras.Get("loop").Get<bool>();
        for (const tinygltf::AnimationChannel& channel : in.channels) {
            const std::string where = "animation \"" + animation.name + "\": ";
            if (channel.target_node < 0 || channel.target_node >= static_cast<int>(asset.nodes.size()) ||
                channel.sampler < 0 || channel.sampler >= static_cast<int>(in.samplers.size())) {
                error = where + "a channel names a node or sampler that does not exist";
                return std::nullopt;
            }
            Track track;
            // Tracks refer to nodes by path and not by index, which is why animations are read
            // after the path walk.
            track.path = asset.nodes[static_cast<size_t>(channel.target_node)].path;
            int components = 3;
            if (channel.target_path == "translation") {
                track.channel = Channel::Translation;
            } else if (channel.target_path == "rotation") {
                track.channel = Channel::Rotation;
                components = 4;
            } else if (channel.target_path == "scale") {
                track.channel = Channel::Scale;
            } else {
                continue; // morph weights: nothing of ours to animate
            }
            const tinygltf::AnimationSampler& sampler = in.samplers[static_cast<size_t>(channel.sampler)];
            // Linear and cubic samplers both leave this false.
            track.step = sampler.interpolation == "STEP";
            std::vector<float> values;
            if (!ReadFloats(model, sampler.input, 1, track.times, error) ||
                !ReadFloats(model, sampler.output, components, values, error)) {
                error = where + error;
                return std::nullopt;
            }
            // A cubic sampler has three entries per key, so four rotation keys need 4 * 4 * 3 = 48
            // floats. For key 2, the value starts at float (2 * 3 + 1) * 4 = 28.
            const size_t perKey = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
            if (values.size() != track.times.size() * static_cast<size_t>(components) * perKey) {
                error = where + "a sampler's output does not match its key times";
                return std::nullopt;
            }
            for (size_t k = 0; k < track.times.size(); ++k) {
                // A cubic spline stores (in-tangent, value, out-tangent); its values alone are kept.
                const float* v =
                    values.data() + (k * perKey + (perKey == 3 ? 1 : 0)) * static_cast<size_t>(components);
                // Equal neighbouring times are allowed, which permits a sudden jump; only a step
                // backwards is refused.
                if (k > 0 && !(track.times[k] >= track.times[k - 1])) {
                    error = where + "key times must not decrease";
                    return std::nullopt;
                }
                // Every key is stored as four floats. A rotation goes in as w, x, y, z, so the
                // vector's first component holds w, while translations and scales leave the fourth
                // at zero.
                if (track.channel == Channel::Rotation) {
                    const Quat q = Mirror(glm::normalize(Quat{v[3], v[0], v[1], v[2]}));
                    track.values.emplace_back(q.w, q.x, q.y, q.z);
                } else if (track.channel == Channel::Translation) {
                    track.values.emplace_back(Mirror(Vec3{v[0], v[1], v[2]}), 0.0f);
                } else {
                    track.values.emplace_back(v[0], v[1], v[2], 0.0f);
                }
            }
            animation.tracks.push_back(std::move(track));
        }
        asset.animations.push_back(std::move(animation));
    }
    return asset;
}

// A path is read and parsed once, and later calls get the same shared model or the same error. A
// failed file is therefore not tried again, nor a changed one noticed, until the cache is cleared
// or replaced. The key is the exact path text.
std::shared_ptr<const ModelAsset> ModelAsset::Load(const std::string& path, std::string& error) {
    auto it = Cache().find(path);
    if (it == Cache().end()) {
        CacheEntry entry;
        std::string readError;
        const std::string problem = Assets::PathProblem(path);
        // The file is read only when the path itself passes, and the branches below rely on that
        // order to report the right cause.
        const std::optional<std::string> bytes =
            problem.empty() ? Assets::ReadText(path, readError) : std::optional<std::string>();
        if (!problem.empty()) {
            entry.error = "model '" + path + "': " + problem;
        } else if (!bytes) {
            entry.error = "model '" + path + "': " + readError;
        } else {
            const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
            // Buffers and images named inside the model are relative to the model's own folder, so
            // that folder is passed to Parse.
            const std::string folder = std::filesystem::path(Assets::Resolve(path)).parent_path().string();
            std::string parseError;
            std::optional<ModelAsset> model = Parse(*bytes, binary, path, folder, parseError);
            if (model) {
                entry.model = std::make_shared<const ModelAsset>(std::move(*model));
            } else {
                entry.error = "model '" + path + "': " + parseError;
            }
        }
        it = Cache().emplace(path, std::move(entry)).first;
    }
    // The error is overwritten on every call, so a successful load also clears any text the caller
    // left in it.
    error = it->second.error;
    return it->second.model;
}

// Models that are still held through a shared pointer live on; only the cache's own hold on them
// ends.
void ModelAsset::ClearCache() {
    Cache().clear();
}

// Defined here because its map uses CacheEntry, which is local to this source file.
struct ModelAsset::CacheStash {
    std::unordered_map<std::string, CacheEntry> entries;
};

std::shared_ptr<ModelAsset::CacheStash> ModelAsset::TakeCache() {
    auto stash = std::make_shared<CacheStash>();
    // The exchange moves the entries out and leaves an empty cache, so loads after this read their
    // files again until the stash is restored.
    stash->entries = std::exchange(Cache(), {});
    return stash;
}

// Replaces the whole cache, dropping whatever was loaded since the stash was taken. A null stash
// changes nothing, and a stash is good for one restore because its entries are moved out.
void ModelAsset::RestoreCache(std::shared_ptr<CacheStash> stash) {
    if (stash) {
        Cache() = std::move(stash->entries);
    }
}

// When names repeat, the first in file order is returned. The pointer leads into this model, so
// the caller must keep the model alive while using it.
const ModelAsset::Mesh* ModelAsset::FindMesh(const std::string& name) const {
    for (const Mesh& mesh : meshes) {
        if (mesh.name == name) {
            return &mesh;
        }
    }
    return nullptr;
}

// Takes the short name without the file prefix and returns an index into the materials, or -1 if
// none matches.
int ModelAsset::FindMaterial(const std::string& name) const {
    const std::string full = path + "#" + name;
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].name == full) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const ModelAsset::Animation* ModelAsset::FindAnimation(const std::string& name) const {
    for (const Animation& animation : animations) {
        if (animation.name == name) {
            return &animation;
        }
    }
    return nullptr;
}

// An empty part gives the whole scene baked into one mesh, "Arm" gives all primitives of that
// mesh, and "Arm/1" gives only its second. Named parts stay in the mesh's own space, with no node
// transform or material colour applied.
std::optional<MeshData> ModelAsset::BuildMesh(const std::string& part, std::string& error) const {
    MeshData out;
    if (part.empty()) {
        // Every mesh where its nodes put it, each part in its material's colour.
        std::vector<std::pair<int, Mat4>> stack;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            stack.emplace_back(*it, Mat4{1.0f});
        }
        while (!stack.empty()) {
            // The pair is copied, not referenced, because the pop on the next line destroys the
            // original.
            auto [n, parentMatrix] = stack.back();
            stack.pop_back();
            const Node& node = nodes[static_cast<size_t>(n)];
            // The parent's matrix goes on the left, so a vertex is placed by its own node first
            // and then by each ancestor. No loop check is needed, as Parse has already refused
            // trees with cycles.
            const Mat4 matrix = parentMatrix * math::TRS(node.position, node.rotation, node.scale);
            if (node.mesh >= 0) {
                for (const Primitive& primitive : meshes[static_cast<size_t>(node.mesh)].primitives) {
                    // The colour is multiplied into the vertex colours, since the single merged
                    // mesh has no place for several materials.
                    const Vec4 color = primitive.material >= 0
                                           ? materials[static_cast<size_t>(primitive.material)].color
                                           : Vec4{1.0f};
                    Append(out, primitive.mesh, matrix, color);
                }
            }
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
                stack.emplace_back(*it, matrix);
            }
        }
        if (out.positions.empty()) {
            error = "the model has no mesh";
            return std::nullopt;
        }
        out.RecalculateBounds();
        return out;
    }
    const size_t slash = part.find('/');
    const std::string name = part.substr(0, slash);
    const Mesh* mesh = FindMesh(name);
    if (!mesh) {
        error = "no mesh \"" + name + "\" in the model";
        return std::nullopt;
    }
    if (slash != std::string::npos) {
        const std::string number = part.substr(slash + 1);
        char* end = nullptr;
        const long index = std::strtol(number.c_str(), &end, 10);
        // The text must be a number to its very end, so "1x" and an empty string are refused along
        // with values outside the list.
        if (number.empty() || *end != '\0' || index < 0 ||
            index >= static_cast<long>(mesh->primitives.size())) {
            error = "mesh \"" + name + "\" has no primitive \"" + number + "\"";
            return std::nullopt;
        }
        // This copy already has the bounds and normals that ReadPrimitive computed, so nothing is
        // recalculated.
        return mesh->primitives[static_cast<size_t>(index)].mesh;
    }
    for (const Primitive& primitive : mesh->primitives) {
        // Identity and white leave the data as it is; Append is used here for joining the vertex
        // lists and shifting the indices.
        Append(out, primitive.mesh, Mat4{1.0f}, Vec4{1.0f});
    }
    if (out.positions.empty()) {
        error = "mesh \"" + name + "\" has no primitives";
        return std::nullopt;
    }
    out.RecalculateBounds();
    return out;
}

// Creates one object per node below the given object, with the same depth-first walk as BuildMesh
// but keeping each node's local transform instead of multiplying matrices. If the model cannot be
// loaded, the error is reported and nothing is created.
void ModelAsset::BuildObjects(const std::string& path, GameObject& object, bool asTemplate,
                              LoadContext& ctx) {
    std::string error;
    // Holding the shared pointer keeps the nodes, meshes and materials used below alive for the
    // whole walk, whatever happens to the cache.
    const std::shared_ptr<const ModelAsset> model = Load(path, error);
    if (!model) {
        ctx.Error(error);
        return;
    }
    World& world = *ctx.world;
    std::vector<std::pair<int, Transform*>> stack;
    for (auto it = model->roots.rbegin(); it != model->roots.rend(); ++it) {
        stack.emplace_back(*it, &object.transform());
    }
    auto addRenderer = [&](GameObject& target, const Node& node, const Mesh& mesh, size_t primitive) {
        MeshSource source;
        // A mesh with one primitive is named "file#Arm"; with more, each renderer names its own,
        // such as "file#Arm/0", because each may have a different material.
        source.asset =
            path + "#" + mesh.name + (mesh.primitives.size() > 1 ? "/" + std::to_string(primitive) : "");
        auto& renderer = target.AddComponent<MeshRenderer>();
        renderer.SetMesh(source);
        renderer.castShadows = node.castShadows;
        const int material = mesh.primitives[primitive].material;
        // A primitive without a material leaves the renderer's material and colour at their
        // defaults.
        if (material >= 0) {
            const Material& surface = model->materials[static_cast<size_t>(material)];
            renderer.SetMaterial(MaterialRef::Load(surface.name));
            renderer.color = surface.color;
        }
    };
    while (!stack.empty()) {
        auto [n, parent] = stack.back();
        stack.pop_back();
        const Node& node = model->nodes[static_cast<size_t>(n)];
        GameObject& child = world.CreateForLoad(node.name, parent, asTemplate);
        child.transform().SetLocalPosition(node.position);
        child.transform().SetLocalRotation(node.rotation);
        child.transform().SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const Mesh& mesh = model->meshes[static_cast<size_t>(node.mesh)];
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                // The first primitive is drawn by the node's own object. Further ones go on extra
                // child objects named like "Arm.1", so each object carries one of these renderers.
                if (p == 0) {
                    addRenderer(child, node, mesh, p);
                } else {
                    addRenderer(world.CreateForLoad(node.name + "." + std::to_string(p), &child.transform(),
                                                    asTemplate),
                                node, mesh, p);
                }
            }
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            // The new object's transform becomes the parent for the node's children, so the object
            // tree mirrors the node tree.
            stack.emplace_back(*it, &child.transform());
        }
    }
}

} // namespace rs
