/*
 * Looks meshes and materials up by name in function-local static tables and builds or loads them
 * on the first request. A mesh also passes through a table keyed by content hash before its name
 * is stored, so several names can end at one pointer. A model's material is reduced to a
 * colourless surface and stored under both the requested path and a key made from its properties.
 * Failures are stored as null entries, so a repeated request finds the null instead of loading
 * again. The tables have no lock, so calls must not overlap between threads.
 */
#include "platform/render/RenderAssets.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/ModelAsset.h"

#include <unordered_map>
#include <utility>

namespace rs {
namespace {

std::unordered_map<std::string, std::shared_ptr<const MeshData>>& Meshes() {
    static std::unordered_map<std::string, std::shared_ptr<const MeshData>> meshes;
    return meshes;
}
std::unordered_map<std::string, std::shared_ptr<const Material>>& Materials() {
    static std::unordered_map<std::string, std::shared_ptr<const Material>> materials;
    return materials;
}

// Meshes grouped by ContentHash. Each entry is a list because different meshes can hash alike;
// SameContent decides within it.
std::unordered_map<uint64_t, std::vector<std::shared_ptr<const MeshData>>>& ByContent() {
    static std::unordered_map<uint64_t, std::vector<std::shared_ptr<const MeshData>>> meshes;
    return meshes;
}

// FNV-1a over the raw bytes, with the element count mixed in last. The count marks where one array
// ends, so the same bytes split differently between two neighbouring arrays give another hash. T
// must be free of padding, since padding bytes would make equal values hash differently.
template <typename T> void HashBytes(uint64_t& h, const std::vector<T>& values) {
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    for (size_t i = 0; i < values.size() * sizeof(T); ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    h = (h ^ values.size()) * 1099511628211ull;
}

uint64_t ContentHash(const MeshData& mesh) {
    uint64_t h = 14695981039346656037ull;
    HashBytes(h, mesh.positions);
    HashBytes(h, mesh.normals);
    HashBytes(h, mesh.uvs);
    HashBytes(h, mesh.colors);
    HashBytes(h, mesh.indices);
    return h;
}

// Settles what an equal hash only suggests. An array added to MeshData that affects drawing has to
// be compared here as well as hashed, or meshes differing only in it would be merged.
bool SameContent(const MeshData& a, const MeshData& b) {
    return a.positions == b.positions && a.normals == b.normals && a.uvs == b.uvs && a.colors == b.colors &&
           a.indices == b.indices;
}

} // namespace

std::shared_ptr<const MeshData> RenderAssets::Mesh(const MeshSource& source) {
    if (source.Empty()) {
        return nullptr;
    }
    const std::string key = source.Key();
    auto it = Meshes().find(key);
    if (it == Meshes().end()) {
        std::string error;
        std::optional<MeshData> mesh = source.Build(error);
        if (!mesh) {
            Log::Error(error);
        }
        std::shared_ptr<const MeshData> shared;
        if (mesh) {
            // Equal meshes from different files (a fighter's arm in every fighter model) are one
            // mesh, so they are drawn in one instanced call.
            const uint64_t hash = ContentHash(*mesh);
            for (const auto& candidate : ByContent()[hash]) {
                if (SameContent(*candidate, *mesh)) {
                    shared = candidate;
                    break;
                }
            }
            if (!shared) {
                shared = std::make_shared<const MeshData>(std::move(*mesh));
                ByContent()[hash].push_back(shared);
            }
        }
        // Stores null too when Build failed, which keeps the error to one log line per key.
        it = Meshes().emplace(key, shared).first;
    }
    return it->second;
}

std::shared_ptr<const Material> RenderAssets::LoadMaterial(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto it = Materials().find(path);
    if (it == Materials().end()) {
        std::optional<Material> material;
        if (ModelAsset::IsModelPath(path)) {
            std::string file, part, error;
            ModelAsset::Split(path, file, part);
            const std::shared_ptr<const ModelAsset> model = ModelAsset::Load(file, error);
            const int index = model ? model->FindMaterial(part) : -1;
            if (index >= 0) {
                // The surface without its colour: the colour is the renderer's tint (set by the
                // model's objects), so every plain-coloured part of every model shares one material.
                const Material& full = model->materials[static_cast<size_t>(index)];
                // Two model materials with the same emission, texture and rim produce the same key
                // whatever their colours: a red and a blue plain part both end at one surface. The
                // key shares the table with file paths, and its "model surface " prefix keeps the
                // two kinds apart.
                const std::string key = "model surface " + std::to_string(full.emissive.x) + "," +
                                        std::to_string(full.emissive.y) + "," +
                                        std::to_string(full.emissive.z) + " " + full.texturePath + " " +
                                        std::to_string(full.rim);
                auto shared = Materials().find(key);
                if (shared == Materials().end()) {
                    Material surface = full;
                    surface.name = key;
                    surface.color = Vec4{1.0f};
                    shared =
                        Materials().emplace(key, std::make_shared<const Material>(std::move(surface))).first;
                }
                // The path becomes a second name for the surface, so the next request for it
                // returns at the first lookup without touching the model.
                it = Materials().emplace(path, shared->second).first;
                return it->second;
            } else {
                // Without a model, `error` holds the reason from Load; with one, only the part
                // name was wrong. Either way `material` stays empty and null is stored below.
                Log::Error(model ? "Material '" + path + "': no material \"" + part + "\" in the model"
                                 : error);
            }
        } else {
            material = Material::LoadFile(Assets::Resolve(path));
        }
        if (material) {
            material->name = path;
        }
        it = Materials()
                 .emplace(path, material ? std::make_shared<const Material>(std::move(*material)) : nullptr)
                 .first;
    }
    return it->second;
}

struct RenderAssets::Stash {
    std::shared_ptr<ModelAsset::CacheStash> models;
    std::unordered_map<std::string, std::shared_ptr<const MeshData>> meshes;
    std::unordered_map<uint64_t, std::vector<std::shared_ptr<const MeshData>>> byContent;
    std::unordered_map<std::string, std::shared_ptr<const Material>> materials;
};

// Empties all the tables together. If ByContent stayed behind, fresh loads would be matched to
// meshes of the stashed set.
std::shared_ptr<RenderAssets::Stash> RenderAssets::Take() {
    auto stash = std::make_shared<Stash>();
    stash->models = ModelAsset::TakeCache();
    stash->meshes = std::exchange(Meshes(), {});
    stash->byContent = std::exchange(ByContent(), {});
    stash->materials = std::exchange(Materials(), {});
    return stash;
}

// Moves the tables out of the stash, so a stash serves for one Restore. Assets loaded since Take
// leave the tables but live on while someone still holds their pointer.
void RenderAssets::Restore(std::shared_ptr<Stash> stash) {
    if (!stash) {
        return;
    }
    ModelAsset::RestoreCache(std::move(stash->models));
    Meshes() = std::move(stash->meshes);
    ByContent() = std::move(stash->byContent);
    Materials() = std::move(stash->materials);
}

// Forgets failures as well, so a name that failed before is tried again. Meshes and materials
// still held elsewhere stay alive.
void RenderAssets::Clear() {
    ModelAsset::ClearCache();
    Meshes().clear();
    ByContent().clear();
    Materials().clear();
}

} // namespace rs
