/*
 * Draws small scenes through the render system into a real OpenGL window and checks both the
 * pixels and the draw-call counts. The fixture opens the window, starts rendering and loads a
 * scene; tests then change objects, call Draw and sample the image where an object's world
 * position lands on the screen. Screen size, window and image are all kSize square, which is what
 * lets screen points serve as pixel positions. Rendering has to start after the window opens and
 * stop before it closes.
 */
#include "GlTestWindow.h"
#include "TestEngine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rs {
namespace {

constexpr int kSize = 256;

// A loaded scene drawn through the render system: camera, sun, floor, a red box, five blue spheres.
class RenderSystemGl : public testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        InstallRender(t.engine());
        // Without a window set-up ends here with system_ still null, which is why TearDown checks
        // it.
        if (!test::OpenGlTestWindow(window_, kSize)) {
            return;
        }
        // The camera projects onto the size held by Screen, so this must match the image that Draw
        // reads back.
        Screen::SetSize(kSize, kSize);
        system_ = t.engine().GetSystem<RenderSystem>();
        RendererSettings settings;
        settings.shadowMapSize = 1024;
        ASSERT_TRUE(system_->StartRendering(settings));
        ASSERT_TRUE(t.LoadScene(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 50}]},
            {"name": "Sun", "rotation": [50, 60, 0], "components": [{"type": "Light"}]},
            {"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": {"shape": "Plane", "size": [30, 0, 30]},
                                              "materials": ["materials/floor.json"]}]},
            {"name": "Box", "position": [-1.5, 0.5, 0],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["materials/red.json"]}]},
            {"name": "Balls", "children": [
                {"name": "B0", "position": [0.5, 0.4, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["materials/blue.json"]}]},
                {"name": "B1", "position": [1.5, 0.4, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["materials/blue.json"]}]},
                {"name": "B2", "position": [2.5, 0.4, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["materials/blue.json"]}]},
                {"name": "B3", "position": [1.0, 0.4, 1.5], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["materials/blue.json"]}]},
                {"name": "B4", "position": [2.0, 0.4, 1.5], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": ["materials/blue.json"]}]}
            ]}
        ]})"))
            << testing::PrintToString(t.Errors());
    }
    void TearDown() override {
        if (system_ != nullptr) {
            system_->StopRendering(); // before the window's context goes
        }
    }

    Image Draw() {
        system_->Render();
        // EXPECT rather than ASSERT, since a failed ASSERT can't return from a function that has a
        // result.
        EXPECT_EQ(system_->Stats().glErrors, 0u);
        return system_->renderer()->ReadPixels(kSize, kSize);
    }
    // Screen points count y from the bottom and image rows count from the top, so y = 0 is row 255
    // and y = 100.7 is row 155. The point must lie on the screen, as nothing is clamped here.
    static glm::ivec3 At(const Image& image, const Vec3& screen) {
        const uint8_t* p = image.At(static_cast<int>(screen.x), kSize - 1 - static_cast<int>(screen.y));
        return {p[0], p[1], p[2]};
    }
    // The offset is in world axes, untouched by the object's rotation or scale. The camera looks
    // along +z from z = -8, so tests use a negative z to reach the side that faces it.
    Vec3 ScreenOf(const char* object, Vec3 offset = Vec3{0.0f}) {
        return Camera::main()->WorldToScreenPoint(t.Find(object)->transform().position() + offset);
    }

    test::TestEngine t;
    // Members are destroyed in reverse order, so the window goes before the engine in `t`. That is
    // why TearDown stops the rendering instead of leaving it to the engine's destructor.
    GlWindow window_;
    RenderSystem* system_ = nullptr;
};

TEST_F(RenderSystemGl, DrawsTheSceneInstancedAndFollowsMaterialSwaps) {
    int uiCalls = 0;
    UiDrawList ui;
    ui.vertices = {
        {{0, 0}, {0, 0}, {1, 1, 1, 1}}, {{20, 0}, {1, 0}, {1, 1, 1, 1}}, {{20, 20}, {1, 1}, {1, 1, 1, 1}}};
    ui.indices = {0, 1, 2};
    ui.commands = {{0, 0, 3, {0, 0, -1, -1}}};
    // The lambda returns a pointer to a local and counts in another, so both must outlive every
    // Draw in this test.
    system_->SetUiSource([&] {
        ++uiCalls;
        return &ui;
    });
    const int source = system_->AddParticleSource([](std::vector<ParticleInstance>& out) {
        out.push_back({{0, 3, 0}, 0.5f, {1, 1, 0, 1}});
    });
    const std::string shot = testing::TempDir() + "/rs_render_system.png";
    // Requested before the frame and written during it, so the file can be loaded as soon as Draw
    // returns.
    system_->RequestScreenshot(shot);
    const Image image = Draw();
    EXPECT_EQ(uiCalls, 1);
    EXPECT_EQ(Image::Load(shot)->width, kSize);

    const glm::ivec3 box = At(image, ScreenOf("Box", {0, 0, -0.5f}));
    // Light and shading change the exact values, so the colour checks ask only that one channel
    // leads another by a clear margin.
    EXPECT_GT(box.r, box.b + 60) << box.r << "," << box.g << "," << box.b;
    const glm::ivec3 ball = At(image, ScreenOf("Balls/B1", {0, 0, -0.3f}));
    EXPECT_GT(ball.b, ball.r + 60) << ball.r << "," << ball.g << "," << ball.b;

    // Floor, box, and all five spheres in one call: 3 lit draws, 3 shadow draws, particles, interface.
    const RenderStats& stats = system_->Stats();
    // The floor, the box and five spheres; the camera and the sun have no mesh and don't count.
    EXPECT_EQ(stats.visibleItems, 7u);
    EXPECT_EQ(stats.sceneDrawCalls, 3u);
    EXPECT_EQ(stats.shadowDrawCalls, 3u);
    EXPECT_EQ(stats.particleDrawCalls, 1u);
    EXPECT_EQ(stats.uiDrawCalls, 1u);

    // The merge grid's kind of swap: the box turns blue and joins the spheres' material group.
    t.Get<MeshRenderer>("Box")->SetMaterialPath("materials/blue.json");
    // Uses the id from AddParticleSource; the next frame must then make no particle draw at all.
    system_->RemoveParticleSource(source);
    const Image swapped = Draw();
    const glm::ivec3 blueBox = At(swapped, ScreenOf("Box", {0, 0, -0.5f}));
    EXPECT_GT(blueBox.b, blueBox.r + 60) << blueBox.r << "," << blueBox.g << "," << blueBox.b;
    EXPECT_EQ(system_->Stats().particleDrawCalls, 0u);
    EXPECT_EQ(system_->Stats().sceneDrawCalls, 3u); // floor, box (own mesh), spheres
}

// A renderer keeps the handles it was drawn with until its mesh or material is another one (set
// through its setters or written into its fields), and never across drawing sessions.
TEST_F(RenderSystemGl, KeptDrawHandlesFollowMeshAndMaterialChangesAndNewSessions) {
    if (system_ == nullptr) {
        GTEST_SKIP() << "no GL context";
    }
    MeshRenderer* box = t.Get<MeshRenderer>("Box");
    MeshRenderer* ball = t.Get<MeshRenderer>("Balls/B0");
    // Finds a renderer's item by its place in the list of enabled renderers. This relies on the
    // frame holding one item for each of them in the same order, as the count of 7 below supports.
    // A renderer that isn't found gives an index past the end and so an empty item.
    auto itemOf = [&](const RenderFrame& frame, const MeshRenderer* r) {
        const std::vector<MeshRenderer*>& all = MeshRenderer::enabledRenderers();
        const size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), r) - all.begin());
        return i < frame.items.size() ? frame.items[i] : RenderItem{};
    };
    RenderFrame frame;
    system_->BuildFrame(frame, kSize, kSize);
    ASSERT_EQ(frame.items.size(), 7u);
    EXPECT_NE(itemOf(frame, box).mesh, itemOf(frame, ball).mesh);
    // Red and blue differ in the tint, since a material's colour travels with the item.
    EXPECT_NE(itemOf(frame, box).tint, itemOf(frame, ball).tint);

    // The box takes the ball's mesh through the setter and its material by a plain write.
    box->SetMesh(ball->mesh());
    // No method of the renderer runs on a plain write, so BuildFrame itself has to notice that the
    // kept handles no longer fit.
    box->materials = ball->materials;
    system_->BuildFrame(frame, kSize, kSize);
    EXPECT_EQ(itemOf(frame, box).mesh, itemOf(frame, ball).mesh);
    EXPECT_EQ(itemOf(frame, box).material, itemOf(frame, ball).material);
    EXPECT_EQ(itemOf(frame, box).tint, itemOf(frame, ball).tint);

    // A new session uploads everything again under new handles: the kept ones are not used.
    system_->StopRendering();
    RendererSettings settings;
    settings.shadowMapSize = 1024;
    ASSERT_TRUE(system_->StartRendering(settings));
    const Image image = Draw();
    // The box is now drawn as a sphere, so the probe sits at -0.3, inside its radius of 0.5. At
    // -0.5 it would only touch the surface.
    const glm::ivec3 blueBox = At(image, ScreenOf("Box", {0, 0, -0.3f}));
    EXPECT_GT(blueBox.b, blueBox.r + 60) << blueBox.r << "," << blueBox.g << "," << blueBox.b;
    EXPECT_EQ(system_->Stats().sceneDrawCalls, 2u); // the floor, and the box with the spheres
}

TEST_F(RenderSystemGl, WobblingPrivateMeshIsReuploaded) {
    auto* box = t.Get<MeshRenderer>("Box");
    // Worked out once, while the box still has its first width. The probe is at x = -1.5 - 1.6 =
    // -3.1, and the box reaches only to -2.
    const Vec3 probe = ScreenOf("Box", {-1.6f, 0, -0.5f}); // floor beside the box
    const glm::ivec3 before = At(Draw(), probe);
    EXPECT_LT(before.r, before.b + 30);
    // The half width grows from 0.5 to 1 and then to 3, so the left side moves to x = -2.5 and
    // then to -4.5. Only the second step covers the probe at -3.1, so a mesh uploaded once and
    // then kept would fail the check.
    for (int step = 1; step <= 2; ++step) {
        MeshData& mesh = box->EditableMesh();
        for (Vec3& p : mesh.positions) {
            p.x *= 1.0f + static_cast<float>(step); // 2 × then 6 × as wide
        }
        box->MarkMeshChanged();
        // Drawn between the steps so that the first version reaches the GPU before the mesh
        // changes again.
        Draw();
    }
    const glm::ivec3 after = At(Draw(), probe);
    EXPECT_GT(after.r, after.b + 60) << after.r << "," << after.g << "," << after.b;
    t.engine().world().Destroy(t.Find("Box"), 0.0f);
    // The frame lets the destruction take effect, so the next Draw finds the floor and the five
    // spheres.
    t.Frame();
    EXPECT_EQ(system_->Stats().glErrors, 0u);
    Draw();
    EXPECT_EQ(system_->Stats().visibleItems, 6u);
}

TEST_F(RenderSystemGl, ShapesOfAnySizeAndMaterialsOfAnyColourShareOneDraw) {
    // This scene replaces the one from SetUp, which is why three items are counted below and not
    // ten.
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50}]},
        {"name": "Sun", "rotation": [50, 60, 0], "components": [{"type": "Light"}]},
        {"name": "Red", "position": [-2, 0.5, 0],
         "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": ["materials/red.json"]}]},
        {"name": "Tall", "position": [0, 1.5, 0],
         "components": [{"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [0.6, 3, 0.6]},
                         "materials": ["materials/blue.json"]}]},
        {"name": "Wide", "position": [2, 0.25, 0],
         "components": [{"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [1.6, 0.5, 1]},
                         "materials": ["materials/red.json"], "color": "#80FF80"}]}
    ]})"))
        << testing::PrintToString(t.Errors());
    const Image image = Draw();
    // Three sizes, two materials and a tint: one mesh, one look, so one lit and one shadow draw.
    EXPECT_EQ(system_->Stats().visibleItems, 3u);
    EXPECT_EQ(system_->Stats().sceneDrawCalls, 1u);
    EXPECT_EQ(system_->Stats().shadowDrawCalls, 1u);
    // Each keeps its colour and its size: the tall box's top, 2.8 m up, is drawn blue.
    const glm::ivec3 red = At(image, ScreenOf("Red", {0, 0, -0.5f}));
    EXPECT_GT(red.r, red.b + 60) << red.r << "," << red.g << "," << red.b;
    // The front face is at -0.3, half of the depth of 0.6. A box drawn at unit size would end 0.5
    // above its centre, far below this probe.
    const glm::ivec3 top = At(image, ScreenOf("Tall", {0, 1.3f, -0.3f}));
    EXPECT_GT(top.b, top.r + 60) << top.r << "," << top.g << "," << top.b;
    // 0.7 lies inside the half width of 0.8 but outside the 0.5 of a unit box, so red here shows
    // that the width was applied.
    const glm::ivec3 wide = At(image, ScreenOf("Wide", {0.7f, 0, -0.5f}));
    // The tint's 0x80 halves red and blue alike (128 / 255), so the margin is half of the 60 used
    // for the plain red box.
    EXPECT_GT(wide.r, wide.b + 30) << wide.r << "," << wide.g << "," << wide.b; // red × pale green
}

} // namespace
} // namespace rs
