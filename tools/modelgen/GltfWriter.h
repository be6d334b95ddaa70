#pragma once

#include "MeshBuilder.h"

#include <ostream>
#include <string>
#include <vector>

namespace modelgen {

// Collects meshes, materials, a node tree and node animations given in the game's left-handed frame
// and writes them as one binary glTF 2.0 file through tinygltf (x mirrored into glTF's right-handed
// frame, which also turns our clockwise front faces into glTF's counter-clockwise ones). The same
// calls give the same bytes.
class GltfWriter {
public:
    struct Node {
        std::string name;
        int parent = -1;
        int mesh = -1;
        Vec3 position{0.0f};
        Vec3 euler{0.0f}; // degrees, applied z, x, y
        Vec3 scale{1.0f};
        bool castShadows = true; // written as the node's extras when false
    };
    enum class Channel { Translation, Rotation, Scale };
    struct Key {
        float time;
        Vec3 value; // a rotation is Euler degrees
    };
    struct Track {
        int node;
        Channel channel;
        std::vector<Key> keys;
    };
    struct Animation {
        std::string name;
        bool loop = false;
        std::vector<Track> tracks;
    };

    int AddMaterial(const std::string& name, const Vec4& color, const Vec3& emissive = Vec3{0.0f});
    int AddMesh(const std::string& name, const MeshBuilder& mesh, int material);
    int AddNode(const Node& node);
    void AddAnimation(const Animation& animation);

    bool Write(std::ostream& out, std::string& error) const;

private:
    struct Material {
        std::string name;
        Vec4 color;
        Vec3 emissive;
    };
    struct Mesh {
        std::string name;
        MeshBuilder data;
        int material;
    };
    std::vector<Material> materials_;
    std::vector<Mesh> meshes_;
    std::vector<Node> nodes_;
    std::vector<Animation> animations_;
};

} // namespace modelgen
