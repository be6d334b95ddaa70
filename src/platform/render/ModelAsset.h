#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rs {

class GameObject;
class LoadContext;

// A glTF 2.0 model (.glb or .gltf) read through tinygltf and turned into the engine's own terms:
// left-handed (glTF's x axis is mirrored, which also turns its counter-clockwise front faces into our
// clockwise ones), meshes with normals, uvs and vertex colours, materials (base colour, base-colour
// texture from an image file beside the model, emission), the node tree and node animations.
//
// Data names parts of a model file by a fragment after '#':
//   mesh      "models/tower.glb"             every mesh of the file, node transforms baked in and
//                                            each part's base colour folded into its vertex colours
//             "models/fighter.glb#Arm"       the mesh named "Arm" (all its primitives)
//             "models/fighter.glb#Arm/1"     primitive 1 of that mesh alone
//   material  "models/fighter.glb#Skin"      the material named "Skin"
//   clip      "models/fighter.glb#Run"       the animation named "Run" (see AnimationAssets)
// Unnamed meshes, materials and animations are called "mesh0", "material0", "animation0" by index.
class ModelAsset {
public:
    struct Primitive {
        MeshData mesh;
        int material = -1;
    };
    struct Mesh {
        std::string name;
        std::vector<Primitive> primitives;
    };
    struct Node {
        std::string name;
        std::string path; // names from the model's root down, joined by '/'
        int parent = -1;
        std::vector<int> children;
        int mesh = -1;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        bool castShadows = true; // the node's extras {"castShadows": false} turn its shadow off
    };
    enum class Channel { Translation, Rotation, Scale };
    // One animated property of one node; rotations are quaternions (w, x, y, z) in `values`.
    struct Track {
        std::string path;
        Channel channel = Channel::Translation;
        bool step = false;
        std::vector<float> times;
        std::vector<Vec4> values;
    };
    struct Animation {
        std::string name;
        bool loop = false; // the animation's extras {"loop": true}
        std::vector<Track> tracks;
    };

    std::string path; // as named in data, relative to the assets folder
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Node> nodes;
    std::vector<int> roots; // nodes of the default scene (or every parentless node)
    std::vector<Animation> animations;

    // Reads a model from memory; `source` names it in errors and `baseFolder` is where image files
    // are looked for. Nothing, with `error` set, for a file that is not valid glTF or that the engine
    // cannot use (a mesh without positions, indices out of range, a texture inside the file).
    static std::optional<ModelAsset> Parse(const std::string& bytes, bool binary, const std::string& source,
                                           const std::string& baseFolder, std::string& error);
    // Loads (once per run) a model file below the assets folder. A failure is kept too: every later
    // call gets the same error.
    static std::shared_ptr<const ModelAsset> Load(const std::string& path, std::string& error);
    static void ClearCache();
    // The cache moved out and put back (see RenderAssets::Take).
    struct CacheStash;
    static std::shared_ptr<CacheStash> TakeCache();
    static void RestoreCache(std::shared_ptr<CacheStash> stash);
    static bool IsModelPath(const std::string& path); // ends in .glb or .gltf, before any '#'
    // Splits "file#part" into the file and the part ("" when there is none).
    static void Split(const std::string& reference, std::string& file, std::string& part);

    const Mesh* FindMesh(const std::string& name) const;
    int FindMaterial(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
    // The mesh a "file#part" fragment names (see above); nothing with `error` set for an unknown part.
    std::optional<MeshData> BuildMesh(const std::string& part, std::string& error) const;

    // Builds the node tree below `object` as child objects with the nodes' names and local
    // transforms; a node with a mesh gets a MeshRenderer per primitive (the first on the node's own
    // object, further ones on children named "<node>.<i>"), drawing "file#mesh/<i>" with the
    // primitive's material "file#material" and the material's colour as its tint, casting shadows
    // unless the node says otherwise. Errors go to `ctx`.
    static void BuildObjects(const std::string& path, GameObject& object, bool asTemplate, LoadContext& ctx);
};

} // namespace rs
