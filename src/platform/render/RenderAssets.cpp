#include "platform/render/RenderAssets.h"

#include "platform/Assets.h"
#include "platform/Log.h"

#include <unordered_map>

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
        it = Meshes().emplace(key, mesh ? std::make_shared<const MeshData>(std::move(*mesh)) : nullptr).first;
    }
    return it->second;
}

std::shared_ptr<const Material> RenderAssets::LoadMaterial(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto it = Materials().find(path);
    if (it == Materials().end()) {
        std::optional<Material> material = Material::LoadFile(Assets::Resolve(path));
        if (material) {
            material->name = path;
        }
        it = Materials()
                 .emplace(path, material ? std::make_shared<const Material>(std::move(*material)) : nullptr)
                 .first;
    }
    return it->second;
}

void RenderAssets::Clear() {
    Meshes().clear();
    Materials().clear();
}

} // namespace rs
