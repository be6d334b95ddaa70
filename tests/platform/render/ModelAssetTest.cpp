/*
 * Loads glTF models written on the spot and checks what comes out: nodes, meshes, materials, clips
 * and the scene objects built from them. Binary models come from GltfWriter, and a hand-written
 * text model covers uvs, rgb colours and stepped keys. Each test first writes its files into the
 * fixture's folder and then asks for them by paths such as "models/unit.glb#Arm", the part after
 * '#' naming something inside the file. The asset root and the asset caches are global, so the
 * fixture sets them up before each test and puts them back after it.
 */
#include "platform/render/ModelAsset.h"

#include "GltfWriter.h"
#include "TestEngine.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationModule.h"
#include "platform/core/Assets.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderModule.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace rs {
namespace {

namespace fs = std::filesystem;
using modelgen::GltfWriter;
using modelgen::MeshBuilder;

// Model files written for one test into a folder of their own, which is the assets folder meanwhile.
class ModelFiles : public testing::Test {
protected:
    ModelFiles() {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders. A folder left over under the same name is emptied first.
        folder_ = fs::temp_directory_path() / ("rs_models_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "models");
        Assets::SetRoot(folder_.string());
        // Several tests write the same names, such as unit.glb, so nothing cached under them
        // earlier may answer for this test's files.
        RenderAssets::Clear();
        AnimationAssets::Clear();
        RegisterRenderTypes();
        RegisterAnimationTypes();
        InstallRender(t.engine());
        InstallAnimation(t.engine());
    }
    ~ModelFiles() override {
        // The engine in `t` still exists here, as members are destroyed after this body. The root
        // goes back to the shipped assets for whatever test follows in this process.
        RenderAssets::Clear();
        AnimationAssets::Clear();
        Assets::SetRoot(RS_ASSETS_DIR);
        fs::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything loads it. Binary mode keeps newline bytes inside a .glb as they
        // are.
        std::ofstream(folder_ / "models" / name, std::ios::binary) << bytes;
    }
    void Write(const std::string& name, const GltfWriter& model) {
        std::ostringstream bytes;
        std::string error;
        // A failed ASSERT returns from this helper only; the test goes on and then fails at its
        // load as well.
        ASSERT_TRUE(model.Write(bytes, error)) << error;
        Write(name, bytes.str());
    }

    fs::path folder_;
    test::TestEngine t;
};

// A box of the size of an arm, red at the bottom and white at the top.
MeshBuilder ArmBox() {
    MeshBuilder m;
    // The arm hangs from its node: y runs from -1 up to 0, so the origin lies in the top face. In
    // z it reaches 0.2 one way and 0.1 the other, so a flip along z would show in the positions.
    m.Box({-0.1f, -1.0f, -0.1f}, {0.1f, 0.0f, 0.2f}, {{1, 0, 0, 1}, {1, 1, 1, 1}});
    return m;
}

// Root (turned 90 degrees) with two arms sharing one mesh; the left arm swings from -80 to -98
// degrees about x, through the point where a pitch turns past straight ahead.
GltfWriter Unit() {
    GltfWriter w;
    const int paint = w.AddMaterial("Paint", {0.2f, 0.4f, 0.8f, 1.0f}, {0.1f, 0.0f, 0.0f});
    const int arm = w.AddMesh("Arm", ArmBox(), paint);
    // -1 stands for no parent and no mesh. AddNode returns the index that children and channels
    // refer to, so the root has to be added first.
    const int root = w.AddNode({"Root", -1, -1, {1, 2, 3}, {0, 90, 0}, glm::vec3{1.0f}});
    const int left = w.AddNode({"ArmL", root, arm, {-0.5f, 0, 0}, {-80, 0, 0}, glm::vec3{1.0f}});
    w.AddNode({"ArmR", root, arm, {0.5f, 0, 0}, {}, glm::vec3{2.0f}});
    // A pitch of -98 is the same turn as a pitch of -82 with yaw and roll both at 180. Keys
    // converted to such angles and blended one by one would throw the arm sideways, which is what
    // this range is chosen to show. The root slides from x = 1 to x = 3 in the same second.
    w.AddAnimation({"Swing",
                    true,
                    {{left, GltfWriter::Channel::Rotation, {{0.0f, {-80, 0, 0}}, {1.0f, {-98, 0, 0}}}},
                     {root, GltfWriter::Channel::Translation, {{0.0f, {1, 2, 3}}, {1.0f, {3, 2, 3}}}}}});
    return w;
}

TEST_F(ModelFiles, ReadsTheWrittenModelBackInTheGamesFrame) {
    Write("unit.glb", Unit());
    std::string error;
    const auto model = ModelAsset::Load("models/unit.glb", error);
    ASSERT_NE(model, nullptr) << error;

    ASSERT_EQ(model->nodes.size(), 3u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    EXPECT_EQ(model->nodes[1].path, "Root/ArmL");
    EXPECT_EQ(model->nodes[2].parent, 0);
    // Mirrored into glTF's frame and back: the same placement as written.
    EXPECT_NEAR(glm::distance(model->nodes[0].position, Vec3(1, 2, 3)), 0.0f, 1e-5f);
    // Measured as the angle between the two turns, since a quaternion and its negative are the
    // same rotation but differ in every component.
    EXPECT_LT(math::Angle(model->nodes[0].rotation, math::Euler(0, 90, 0)), 0.01f);
    EXPECT_LT(math::Angle(model->nodes[1].rotation, math::Euler(-80, 0, 0)), 0.01f);
    EXPECT_EQ(model->nodes[2].scale, Vec3(2.0f));

    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(model->materials[0].name, "models/unit.glb#Paint");
    EXPECT_EQ(model->materials[0].color, Vec4(0.2f, 0.4f, 0.8f, 1.0f));
    EXPECT_EQ(model->materials[0].emissive, Vec3(0.1f, 0.0f, 0.0f));

    const MeshBuilder expected = ArmBox();
    MeshSource armSource;
    armSource.asset = "models/unit.glb#Arm";
    const auto arm = RenderAssets::Mesh(armSource);
    ASSERT_NE(arm, nullptr);
    // The loop below indexes both meshes with one counter, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(arm->positions.size(), expected.positions.size());
    for (size_t i = 0; i < arm->positions.size(); ++i) {
        EXPECT_NEAR(glm::distance(arm->positions[i], expected.positions[i]), 0.0f, 1e-6f) << i;
        EXPECT_EQ(arm->colors[i], expected.colors[i]) << i;
    }
    // Front faces still wind clockwise seen from outside: cross(b - a, c - a) along the normal.
    for (size_t i = 0; i < arm->indices.size(); i += 3) {
        // Mirroring one axis reverses the winding of every triangle. A reader that flipped the
        // positions but kept the index order would give a negative dot product here.
        const Vec3 a = arm->positions[arm->indices[i]], b = arm->positions[arm->indices[i + 1]],
                   c = arm->positions[arm->indices[i + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), arm->normals[arm->indices[i]]), 0.0f) << i;
    }

    // The whole file: both arms where their nodes put them, in the material's colour.
    std::optional<MeshData> whole = model->BuildMesh("", error);
    // An empty mesh name asks for all nodes' meshes merged into one, with node transforms and
    // material colours baked in.
    ASSERT_TRUE(whole.has_value()) << error;
    // The arms share one mesh in the file, but each node adds its own copy of the vertices here.
    EXPECT_EQ(whole->positions.size(), 2 * expected.positions.size());
    // Vertex colour times material colour: a red vertex (1, 0, 0, 1) becomes (0.2, 0, 0, 1).
    EXPECT_EQ(whole->colors[0], expected.colors[0] * Vec4(0.2f, 0.4f, 0.8f, 1.0f));
    // The right arm's origin taken through both nodes, parent first. The root's quarter turn about
    // y swings the offset of 0.5 from x into z, so the point keeps x = 1 and y = 2 and lies half a
    // unit from z = 3. Without the root's turn it would be at x = 1.5.
    const Vec3 rightArmTop = Vec3{math::TRS({1, 2, 3}, math::Euler(0, 90, 0), Vec3{1}) *
                                  math::TRS({0.5f, 0, 0}, math::kIdentity, Vec3{2}) * Vec4{0, 0, 0, 1}};
    EXPECT_TRUE(glm::all(glm::lessThanEqual(whole->bounds.Min(), rightArmTop + 1e-4f)) &&
                glm::all(glm::lessThanEqual(rightArmTop, whole->bounds.Max() + 1e-4f)));
}

TEST_F(ModelFiles, NodesBecomeObjectsThatShareMeshesMaterialsAndPlayTheModelsClips) {
    Write("unit.glb", Unit());
    Write("twin.glb", Unit()); // another file with the same arm
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Unit", "model": "models/unit.glb",
         "components": [{"type": "Animation", "clip": "models/unit.glb#Swing", "playAutomatically": true}]},
        {"name": "Twin", "model": "models/twin.glb"}
    ]})"))
        << testing::PrintToString(t.Errors());
    // The model's nodes become children of the object that names the model, so the node path
    // follows the object's name.
    auto* left = t.Get<MeshRenderer>("Unit/Root/ArmL");
    auto* right = t.Get<MeshRenderer>("Unit/Root/ArmR");
    auto* twin = t.Get<MeshRenderer>("Twin/Root/ArmL");
    ASSERT_TRUE(left && right && twin);
    EXPECT_EQ(left->color, Vec4(0.2f, 0.4f, 0.8f, 1.0f)); // the material's colour is the tint
    EXPECT_EQ(left->sharedMesh(), right->sharedMesh());
    EXPECT_EQ(left->sharedMesh(), twin->sharedMesh()); // equal content, one mesh: one instanced draw
    EXPECT_EQ(left->material().material, twin->material().material);
    // The base colour has moved out into the renderer's tint and left white here, so it isn't
    // applied twice. The emissive colour stays in the material.
    EXPECT_EQ(left->material().material->color, Vec4(1.0f));
    EXPECT_EQ(left->material().material->emissive, Vec3(0.1f, 0.0f, 0.0f));

    // Half-way through the swing the arm points straight ahead (-89 degrees), not off to a side.
    t.Frame(30);
    Transform& arm = left->gameObject().transform();
    // Compared as a whole rotation: this close to -90 degrees yaw and roll are nearly
    // interchangeable, so separate angles would be unstable. They are printed only to help when
    // the check fails.
    EXPECT_LT(math::Angle(arm.localRotation(), math::Euler(-89, 0, 0)), 1.5f)
        << testing::PrintToString(math::EulerAngles(arm.localRotation()));
    EXPECT_NEAR(t.Find("Unit/Root")->transform().localPosition().x, 2.0f, 0.1f);
    const auto clip = AnimationAssets::Clip("models/unit.glb#Swing");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

// Turns each three bytes into four digits of six bits, and fills a short last group with '='. The
// single byte 'M' (77) gives 19 and 16, so "TQ==". The 136 bytes of the text model leave one byte
// over after 45 groups and make 184 characters.
std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t keeps a byte above 127 from being sign-extended, which would set the
        // bits of its neighbours.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        n |= i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0;
        n |= i + 2 < bytes.size() ? static_cast<uint8_t>(bytes[i + 2]) : 0;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Appends the values' bytes as they lie in memory; glTF buffers are little-endian, so this relies
// on a little-endian machine. Callers spell out T, because {0, 1} alone would be deduced as int
// and written as integers.
template <typename T> void Put(std::string& bytes, std::initializer_list<T> values) {
    for (T v : values) {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
}

// A text glTF of one triangle with uvs and rgb colours, a texture from an image file, and a STEP
// animation; `indexMax` is the largest index (2 is valid), `imageUri` the image's uri.
std::string TextModel(uint16_t indexMax, const std::string& imageUri) {
    std::string data;
    Put<float>(data, {0, 0, 0, 1, 0, 0, 0, 1, 0}); // positions, 36 bytes at 0
    Put<float>(data, {0, 0, 1, 0, 0, 1});          // uvs, 24 bytes at 36
    Put<float>(data, {1, 0, 0, 0, 1, 0, 0, 0, 1}); // colours, 36 bytes at 60
    // Three indices end at byte 102. The fourth value moves the next floats to 104, as glTF wants
    // them at a multiple of four; the index view is 6 bytes long and leaves it out.
    Put<uint16_t>(data, {0, 2, indexMax, 0});      // indices (+ padding), 8 bytes at 96
    Put<float>(data, {0, 1});                      // key times, 8 bytes at 104
    Put<float>(data, {0, 0, 0, 1, 0, 0});          // translations, 24 bytes at 112
    // The byte offsets, lengths and counts below repeat the layout of the Put calls above. Any
    // change there has to be carried into the views, the accessors and the total of 136 (112 +
    // 24). The accessor order matters too: the mesh and the animation refer to accessors by
    // position, 0 to 5.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Tri", "mesh": 0}],
      "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "COLOR_0": 2},
                                                  "indices": 3, "material": 0}]}],
      "materials": [{"name": "Checker", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
      "textures": [{"source": 0}], "images": [{"uri": ")" +
           imageUri + R"("}],
      "animations": [{"name": "Hop", "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}],
                      "samplers": [{"input": 4, "output": 5, "interpolation": "STEP"}]}],
      "buffers": [{"byteLength": 136, "uri": "data:application/octet-stream;base64,)" +
           Base64(data) + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 24},
                      {"buffer": 0, "byteOffset": 60, "byteLength": 36}, {"buffer": 0, "byteOffset": 96, "byteLength": 6},
                      {"buffer": 0, "byteOffset": 104, "byteLength": 8}, {"buffer": 0, "byteOffset": 112, "byteLength": 24}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
        {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"},
        {"bufferView": 4, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
        {"bufferView": 5, "componentType": 5126, "count": 2, "type": "VEC3"}]})";
}

TEST_F(ModelFiles, TextGltfWithTextureUvsRgbColoursAndSteppedKeys) {
    Write("tri.gltf", TextModel(2, "checker.png"));
    std::string error;
    const auto model = ModelAsset::Load("models/tri.gltf", error);
    ASSERT_NE(model, nullptr) << error;
    const MeshData& tri = model->meshes[0].primitives[0].mesh;
    EXPECT_EQ(tri.positions[1], Vec3(-1, 0, 0)); // glTF's +x is our -x
    EXPECT_EQ(tri.uvs[2], Vec2(0, 1));
    EXPECT_EQ(tri.colors[1], Vec4(0, 1, 0, 1)); // rgb gets alpha 1
    // The uri is resolved beside the model file. No checker.png is written in this test, so
    // loading a model only notes the path and doesn't open the image.
    EXPECT_EQ(model->materials[0].texturePath, (folder_ / "models" / "checker.png").string());

    const auto clip = AnimationAssets::Clip("models/tri.gltf#Hop");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsLooping());
    ASSERT_EQ(clip->Tracks().size(), 1u);
    // A root node's path is its bare name, without a leading slash.
    EXPECT_EQ(clip->Tracks()[0].path, "Tri");
    // Blending the keys linearly would give x = -0.9 here. At exactly 1.0 the second key applies,
    // its x mirrored from 1 to -1 like the positions.
    EXPECT_EQ(AnimationClip::Evaluate(clip->Tracks()[0], 0.9f), Vec3(0.0f)); // held until the next key
    EXPECT_EQ(AnimationClip::Evaluate(clip->Tracks()[0], 1.0f), Vec3(-1, 0, 0));
}

TEST_F(ModelFiles, BrokenOrMissingModelsAreErrorsNamingTheFile) {
    // This model is valid, so the cases that use it fail only over the mesh or primitive they
    // name.
    Write("unit.glb", Unit());
    Write("junk.glb", "this is not a model");
    // The triangle has three vertices, so index 7 points past the end of its data.
    Write("badindex.gltf", TextModel(7, "checker.png"));
    Write("inside.gltf", TextModel(2, "data:image/png;base64,AAAA"));
    struct Case {
        const char* object;
        const char* fragment;
    };
    // Each case is one scene object and a piece of the error it must cause. In "Arm/4" the part
    // behind the slash picks a primitive of the mesh by number.
    const Case cases[] = {
        {R"({"name": "A", "model": "models/none.glb"})", "model 'models/none.glb'"},
        {R"({"name": "A", "model": "models/junk.glb"})", "model 'models/junk.glb': not a valid glTF file"},
        {R"({"name": "A", "model": "models/badindex.gltf"})", "out of range"},
        {R"({"name": "A", "model": "models/inside.gltf"})", "stored inside the model"},
        {R"({"name": "A", "model": 3})", "expected a model file name"},
        {R"({"name": "A", "components": [{"type": "MeshRenderer", "mesh": "models/unit.glb#Leg"}]})",
         "no mesh \"Leg\""},
        {R"({"name": "A", "components": [{"type": "MeshRenderer", "mesh": "models/unit.glb#Arm/4"}]})",
         "no primitive \"4\""},
    };
    for (const Case& c : cases) {
        // Errors of the previous case would otherwise still be there to match.
        t.ClearLog();
        EXPECT_FALSE(t.LoadScene(std::string(R"({"objects": [)") + c.object + "]}", "scenes/broken.json"))
            << c.object;
        // Joined into one text, because the scene's name and the fragment need not be in the same
        // line of the log.
        std::string all;
        for (const std::string& line : t.Errors()) {
            all += line + "\n";
        }
        EXPECT_NE(all.find("scenes/broken.json"), std::string::npos) << all;
        EXPECT_NE(all.find(c.fragment), std::string::npos) << c.object << "\n" << all;
    }
    t.ClearLog();
    // Asked for directly, without a scene, a missing clip gives null and a logged error, although
    // the file itself loads.
    EXPECT_EQ(AnimationAssets::Clip("models/unit.glb#Jump"), nullptr);
    EXPECT_TRUE(t.Logged("no animation \"Jump\" in the model"));
}

} // namespace
} // namespace rs
