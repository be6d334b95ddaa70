#include "TestEngine.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rs {
namespace {

class RenderComponents : public testing::Test {
protected:
    RenderComponents() {
        RegisterRenderTypes();
        InstallRender(t.engine());
    }
    test::TestEngine t;
};

TEST_F(RenderComponents, MainCameraIsTheTaggedOneAndProjectsHeadless) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Side", "components": [{"type": "Camera"}]},
        {"name": "Main", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "fieldOfView": 90, "nearClipPlane": 1, "farClipPlane": 100}]}
    ]})"));
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name, "Main");
    EXPECT_NEAR(main->aspect(), static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()),
                1e-6f);

    // 720 × 1280: the origin is 10 units ahead, in the middle of the screen.
    const Vec3 centre = main->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, Screen::width() / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, Screen::height() / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // fov 90: the top edge of the screen is 10 units up at that distance.
    EXPECT_NEAR(main->WorldToScreenPoint({0, 10, 0}).y, static_cast<float>(Screen::height()), 1e-2f);
    const Ray ray = main->ScreenPointToRay(Vec2{Screen::width() / 2.0f, Screen::height() / 2.0f});
    EXPECT_NEAR(ray.origin.z, -9.0f, 1e-4f);
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(main->forward().z, 1.0f, 1e-6f);

    main->SetEnabled(false);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject().name, "Side");
    t.Find("Side")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    t.Frame(2); // headless frames never draw
    EXPECT_EQ(t.engine().GetSystem<RenderSystem>()->renderer(), nullptr);
}

TEST_F(RenderComponents, CameraFitsTheReferenceWidthAndWidensInLandscape) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Main", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "fieldOfView": 90, "fitAspect": 0.5625,
                         "landscapeFieldOfView": 60, "landscapeLensShift": [0, 0.5]}]}
    ]})"));
    Camera& camera = *Camera::main();
    // The reference shape and anything wider (short of landscape) keep the authored view.
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfViewFor(0.5625f), 90.0f);
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfViewFor(0.75f), 90.0f);
    // A taller phone sees exactly as wide as the reference: the x that touches the reference's edge
    // touches its edge too.
    Screen::SetSize(1170, 2532);
    const float halfWidthAt10 = 10.0f * 0.5625f; // tan(45°) × aspect × distance
    EXPECT_NEAR(camera.WorldToScreenPoint({halfWidthAt10, 0, 0}).x, 1170.0f, 0.5f);
    EXPECT_GT(camera.VerticalFieldOfViewFor(1170.0f / 2532.0f), 90.0f);
    // Widened evenly, the reference's bottom edge (45° below the axis) lies above the screen's bottom;
    // with all the extra height above, it is the bottom row, and the width still fits. Landscape
    // (below) ignores the share.
    EXPECT_GT(camera.WorldToScreenPoint({0, -10, 0}).y, 100.0f);
    camera.tallExtraAbove = 1.0f;
    EXPECT_NEAR(camera.WorldToScreenPoint({0, -10, 0}).y, 0.0f, 0.5f);
    EXPECT_NEAR(camera.WorldToScreenPoint({halfWidthAt10, 0, 0}).x, 1170.0f, 0.5f);
    EXPECT_NEAR(camera.ScreenPointToRay(Vec2{585.0f, 0.0f}).direction.y, -std::sqrt(0.5f), 1e-3f);
    // Landscape: its own field of view, and the lens shift moves what the camera looks at down by a
    // quarter of the screen (0.5 of half the height).
    Screen::SetSize(1280, 720);
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfViewFor(1280.0f / 720.0f), 60.0f);
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 0}).y, 720.0f * 0.25f, 0.5f);
    // Screen points and rays agree with the shifted projection.
    const Ray ray = camera.ScreenPointToRay(Vec2{640.0f, 180.0f});
    EXPECT_NEAR(ray.direction.y, 0.0f, 1e-4f);
    Screen::SetSize(720, 1280);
}

TEST_F(RenderComponents, MeshRendererSharesMeshesAndSwapsMaterials) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "A", "position": [2, 0, 0], "scale": [2, 1, 1],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["materials/red.json"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#808080"}]},
        {"name": "C", "components": [{"type": "MeshRenderer",
                                      "mesh": {"shape": "Capsule", "radius": 0.25, "height": 1.5}}]},
        {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 0.5}]}
    ]})"))
        << testing::PrintToString(t.Errors());
    auto* a = t.Get<MeshRenderer>("A");
    auto* b = t.Get<MeshRenderer>("B");
    auto* c = t.Get<MeshRenderer>("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->sharedMesh(), b->sharedMesh()); // one mesh, so one instanced draw
    EXPECT_NE(a->sharedMesh(), c->sharedMesh());
    EXPECT_NEAR(c->localBounds().extents.y, 0.75f, 1e-5f);
    EXPECT_NEAR(b->color.r, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 3u);

    const Bounds world = a->bounds();
    EXPECT_NEAR(world.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.extents.y, 0.5f, 1e-5f);

    ASSERT_TRUE(a->material());
    EXPECT_NEAR(a->material().material->color.r, 0xE8 / 255.0f, 1e-6f);
    ASSERT_TRUE(
        InvokeOperation(*t.Find("A"), "MeshRenderer", "SetMaterial", std::string("materials/blue.json")));
    EXPECT_EQ(a->material().path, "materials/blue.json");
    EXPECT_EQ(a->material(), MaterialRef::Load("materials/blue.json")); // the cached copy

    const Light* sun = Light::main();
    ASSERT_NE(sun, nullptr);
    EXPECT_NEAR(sun->direction().y, -1.0f, 1e-5f); // pitched 90 degrees: shining straight down
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);

    t.Find("B")->SetActive(false);
    EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 2u);
}

TEST_F(RenderComponents, EditableMeshIsAPrivateCopy) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Jelly", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
        {"name": "Other", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}]})"));
    auto* jelly = t.Get<MeshRenderer>("Jelly");
    auto* other = t.Get<MeshRenderer>("Other");
    const uint64_t version = jelly->meshVersion();
    MeshData& mesh = jelly->EditableMesh();
    for (Vec3& p : mesh.positions) {
        p.y *= 0.5f;
    }
    jelly->MarkMeshChanged();
    EXPECT_TRUE(jelly->HasPrivateMesh());
    EXPECT_GT(jelly->meshVersion(), version);
    EXPECT_NEAR(jelly->localBounds().extents.y, 0.25f, 1e-5f);
    EXPECT_NEAR(other->localBounds().extents.y, 0.5f, 1e-5f); // the shared mesh is untouched
    jelly->SetMesh(MeshSource::Primitive(PrimitiveShape::Box));
    EXPECT_FALSE(jelly->HasPrivateMesh());
}

TEST_F(RenderComponents, BadRenderDataNamesFileObjectAndField) {
    struct Case {
        const char* components;
        const char* expected;
    };
    const Case cases[] = {
        {R"([{"type": "MeshRenderer", "mesh": "Dodecahedron"}])", "Dodecahedron"},
        {R"([{"type": "MeshRenderer", "mesh": {"shape": "Box", "sides": 3}}])", "sides"},
        {R"([{"type": "MeshRenderer", "mesh": "meshes/missing.json"}])", "meshes/missing.json"},
        {R"([{"type": "MeshRenderer", "mesh": "Box", "materials": ["materials/nope.json"]}])",
         "materials/nope.json"},
        {R"([{"type": "Light", "lightType": "Directional", "intensity": "bright"}])", "intensity"},
        {R"([{"type": "Light", "lightType": "Spot"}])", "Spot"},
        {R"([{"type": "Camera", "fieldOfView": [60]}])", "fieldOfView"},
    };
    for (const Case& c : cases) {
        t.ClearLog();
        const std::string scene =
            std::string(R"({"objects": [{"name": "Thing", "components": )") + c.components + "}]}";
        EXPECT_FALSE(t.LoadScene(scene, "bad-render.json")) << c.components;
        bool named = false;
        for (const std::string& error : t.engine().LastLoadErrors()) {
            named = named ||
                    (error.find("bad-render.json") != std::string::npos &&
                     error.find("Thing") != std::string::npos && error.find(c.expected) != std::string::npos);
        }
        EXPECT_TRUE(named) << c.components << ": " << testing::PrintToString(t.engine().LastLoadErrors());
    }
}

} // namespace
} // namespace rs
