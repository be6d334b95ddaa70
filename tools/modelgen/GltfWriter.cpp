/*
 * Turns recorded materials, meshes, nodes and animations into a tinygltf model and writes it as
 * one binary stream. The Add calls only store copies; Write does the conversion and emits the
 * lists in stored order, so the indices handed out earlier are also the indices in the output.
 * Vertex, index and key data all go into one shared buffer through AddView, and accessors describe
 * how to read it. Positions, normals, translations and rotations are mirrored in x on the way.
 */
#include "GltfWriter.h"

#include <cstring>
#include <tiny_gltf.h>

namespace modelgen {
namespace {

Vec3 Mirror(const Vec3& v) {
    return Vec3{-v.x, v.y, v.z};
}

// The rightmost factor acts first: z, then x, then y. MeshBuilder::Place uses the same order, so
// node and shape rotations agree.
Quat FromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3{0, 1, 0}) * glm::angleAxis(r.x, Vec3{1, 0, 0}) *
           glm::angleAxis(r.z, Vec3{0, 0, 1});
}

// glTF order (x, y, z, w) of our rotation mirrored in x.
std::vector<double> MirroredRotation(const Vec3& euler) {
    // Mirroring in x keeps the quaternion's x and w and negates y and z. A turn of 90 degrees
    // about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), a turn of -90.
    const Quat q = FromEuler(euler);
    return {q.x, -q.y, -q.z, q.w};
}

// Appends raw bytes to the one buffer (4-byte aligned) and returns the new buffer view.
int AddView(tinygltf::Model& model, const void* data, size_t bytes, int target) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    // The offset is taken after this padding: with 10 bytes in the buffer, two zeros are added and
    // the view starts at 12. glTF wants 4-byte components on such boundaries.
    while (buffer.size() % 4 != 0) {
        buffer.push_back(0);
    }
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

// Stores a flat float list as a view plus the accessor that describes it, and returns the
// accessor's index. The length must be a multiple of components: 12 floats with 3 components count
// as 4 elements.
int AddAccessor(tinygltf::Model& model, const std::vector<float>& values, int type, int components,
                bool bounds, int target) {
    tinygltf::Accessor accessor;
    accessor.bufferView = AddView(model, values.data(), values.size() * sizeof(float), target);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    accessor.count = values.size() / static_cast<size_t>(components);
    accessor.type = type;
    // glTF requires min and max for vertex positions and animation times, so those callers ask for
    // bounds.
    if (bounds) {
        accessor.minValues.assign(static_cast<size_t>(components), 1e30);
        accessor.maxValues.assign(static_cast<size_t>(components), -1e30);
        for (size_t i = 0; i < values.size(); ++i) {
            const size_t c = i % static_cast<size_t>(components);
            accessor.minValues[c] = std::min(accessor.minValues[c], static_cast<double>(values[i]));
            accessor.maxValues[c] = std::max(accessor.maxValues[c], static_cast<double>(values[i]));
        }
    }
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

} // namespace

int GltfWriter::AddMaterial(const std::string& name, const Vec4& color, const Vec3& emissive) {
    materials_.push_back({name, color, emissive});
    return static_cast<int>(materials_.size() - 1);
}

// Keeps a copy, so the caller may change the builder afterwards. The material is an index from
// AddMaterial and is not checked.
int GltfWriter::AddMesh(const std::string& name, const MeshBuilder& mesh, int material) {
    meshes_.push_back({name, mesh, material});
    return static_cast<int>(meshes_.size() - 1);
}

// A parent must be added before its children: Write attaches each child to a node it has already
// built, so the parent's index has to be the lower one.
int GltfWriter::AddNode(const Node& node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size() - 1);
}

void GltfWriter::AddAnimation(const Animation& animation) {
    animations_.push_back(animation);
}

bool GltfWriter::Write(std::ostream& out, std::string& error) const {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "Ringsquad modelgen";
    model.buffers.emplace_back();
    for (const Material& m : materials_) {
        tinygltf::Material material;
        material.name = m.name;
        material.pbrMetallicRoughness.baseColorFactor = {m.color.r, m.color.g, m.color.b, m.color.a};
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = 1.0;
        material.emissiveFactor = {m.emissive.r, m.emissive.g, m.emissive.b};
        model.materials.push_back(material);
    }
    for (const Mesh& m : meshes_) {
        std::vector<float> positions, normals, colors;
        // The three vertex arrays run in parallel, so normals and colors must be as long as
        // positions.
        for (size_t i = 0; i < m.data.positions.size(); ++i) {
            const Vec3 p = Mirror(m.data.positions[i]), n = Mirror(m.data.normals[i]);
            const Vec4& c = m.data.colors[i];
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
        }
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = m.material;
        primitive.attributes["POSITION"] =
            AddAccessor(model, positions, TINYGLTF_TYPE_VEC3, 3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes["NORMAL"] =
            AddAccessor(model, normals, TINYGLTF_TYPE_VEC3, 3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes["COLOR_0"] =
            AddAccessor(model, colors, TINYGLTF_TYPE_VEC4, 4, false, TINYGLTF_TARGET_ARRAY_BUFFER);
        tinygltf::Accessor indices;
        // Indices go out unchanged, since mirroring the positions already reverses the winding;
        // reordering them too would turn the faces inside out.
        indices.bufferView = AddView(model, m.data.indices.data(), m.data.indices.size() * sizeof(uint32_t),
                                     TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        indices.count = m.data.indices.size();
        indices.type = TINYGLTF_TYPE_SCALAR;
        model.accessors.push_back(indices);
        primitive.indices = static_cast<int>(model.accessors.size() - 1);
        tinygltf::Mesh mesh;
        mesh.name = m.name;
        mesh.primitives.push_back(primitive);
        model.meshes.push_back(mesh);
    }
    tinygltf::Scene scene;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        tinygltf::Node node;
        node.name = n.name;
        node.mesh = n.mesh;
        // Position, rotation and scale are left out when they equal glTF's defaults.
        if (n.position != Vec3{0.0f}) {
            const Vec3 p = Mirror(n.position);
            node.translation = {p.x, p.y, p.z};
        }
        if (n.euler != Vec3{0.0f}) {
            node.rotation = MirroredRotation(n.euler);
        }
        if (n.scale != Vec3{1.0f}) {
            // Scale works along the axes, so mirroring in x leaves it as it is.
            node.scale = {n.scale.x, n.scale.y, n.scale.z};
        }
        if (!n.castShadows) {
            tinygltf::Value::Object extras;
            extras["castShadows"] = tinygltf::Value(false);
            node.extras = tinygltf::Value(extras);
        }
        model.nodes.push_back(node);
        if (n.parent < 0) {
            scene.nodes.push_back(static_cast<int>(i));
        } else {
            model.nodes[static_cast<size_t>(n.parent)].children.push_back(static_cast<int>(i));
        }
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    for (const Animation& a : animations_) {
        tinygltf::Animation animation;
        animation.name = a.name;
        if (a.loop) {
            tinygltf::Value::Object extras;
            extras["loop"] = tinygltf::Value(true);
            animation.extras = tinygltf::Value(extras);
        }
        // Each track becomes one sampler and one channel; the sampler index counts within this
        // animation, not over the whole model.
        for (const Track& t : a.tracks) {
            std::vector<float> times, values;
            for (const Key& k : t.keys) {
                times.push_back(k.time);
                if (t.channel == Channel::Rotation) {
                    // Four floats per key here, three for the other channels. glTF interpolates
                    // rotations along the shorter arc, so keys at 0 and 360 degrees give no
                    // motion; a full turn needs keys less than 180 degrees apart.
                    for (double v : MirroredRotation(k.value)) {
                        values.push_back(static_cast<float>(v));
                    }
                } else {
                    const Vec3 v = t.channel == Channel::Translation ? Mirror(k.value) : k.value;
                    values.insert(values.end(), {v.x, v.y, v.z});
                }
            }
            tinygltf::AnimationSampler sampler;
            // Target 0 marks the view as neither vertex nor index data. glTF needs strictly rising
            // times, and the keys are not sorted here.
            sampler.input = AddAccessor(model, times, TINYGLTF_TYPE_SCALAR, 1, true, 0);
            sampler.output = t.channel == Channel::Rotation
                                 ? AddAccessor(model, values, TINYGLTF_TYPE_VEC4, 4, false, 0)
                                 : AddAccessor(model, values, TINYGLTF_TYPE_VEC3, 3, false, 0);
            sampler.interpolation = "LINEAR";
            animation.samplers.push_back(sampler);
            tinygltf::AnimationChannel channel;
            channel.sampler = static_cast<int>(animation.samplers.size() - 1);
            channel.target_node = t.node;
            channel.target_path = t.channel == Channel::Translation ? "translation"
                                  : t.channel == Channel::Rotation  ? "rotation"
                                                                    : "scale";
            animation.channels.push_back(channel);
        }
        model.animations.push_back(animation);
    }
    tinygltf::TinyGLTF writer;
    // The two flags turn off indented JSON and choose the binary container.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
        error = "tinygltf could not write the model";
        return false;
    }
    return true;
}

} // namespace modelgen
