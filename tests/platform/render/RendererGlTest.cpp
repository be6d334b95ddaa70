/*
 * Draws a small fixed scene offscreen through the GL renderer, reads the pixels back and checks
 * colours and draw statistics. SetUp fills frame_; a test edits the frame or a mesh, calls Draw,
 * then samples the image where a world point lands by passing Screen's result to At. The window's
 * context has to exist before the renderer is initialised. The last test needs no scene: it builds
 * shader programs directly and reads their errors from the log.
 */
#include "GlTestWindow.h"
#include "platform/core/Log.h"
#include "platform/os/GlWindow.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Projection.h"
#include "platform/render/Renderer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rs {
namespace {

constexpr int kSize = 256;

struct Rgb {
    int r, g, b;
};

// An offscreen window, a renderer and the fixture scene: a floor, a red box, a blue sphere.
class RendererGl : public testing::Test {
protected:
    void SetUp() override {
        if (!test::OpenGlTestWindow(window_, kSize)) {
            return;
        }
        RendererSettings rs;
        rs.shadowMapSize = 1024;
        ASSERT_TRUE(renderer_.Initialize(rs));
        plane_ = renderer_.UploadMesh(MeshData::Plane(20, 20), false, "floor");
        box_ = renderer_.UploadMesh(MeshData::Box(), true, "box");
        sphere_ = renderer_.UploadMesh(MeshData::Sphere(0.6f, 16, 10), false, "sphere");
        ASSERT_NE(plane_, 0u);
        ASSERT_NE(box_, 0u);
        ASSERT_NE(sphere_, 0u);
        Material floor, red, blue;
        floor.color = {0.8f, 0.82f, 0.85f, 1};
        red.color = {0.91f, 0.27f, 0.24f, 1};
        blue.color = {0.24f, 0.47f, 0.91f, 1};
        floorMat_ = renderer_.AddMaterial(floor);
        redMat_ = renderer_.AddMaterial(red);
        blueMat_ = renderer_.AddMaterial(blue);

        frame_.camera.position = {0, 5, -7};
        const Quat rotation = math::LookRotation(Vec3{0, 0.3f, 0} - frame_.camera.position);
        frame_.camera.view = projection::View(frame_.camera.position, rotation);
        frame_.camera.projection = projection::Perspective(50.0f, 1.0f, 0.3f, 100.0f);
        // The light travels down and towards -x. From the shadow probe (-2.5, 0, 0.3), half a step
        // back along it gives (-2, 0.5, 0.15), on the box's left face, so that floor point is
        // shaded.
        frame_.light.direction = {-1.0f, -1.0f, 0.3f};
        frame_.shadowDistance = 30.0f;
        frame_.items = {
            {plane_, floorMat_, Mat4{1.0f}, Vec4{1.0f}, true},
            {box_, redMat_, math::TRS({-1.5f, 0.5f, 0}, math::kIdentity, Vec3{1}), Vec4{1.0f}, true},
            {sphere_, blueMat_, math::TRS({1.5f, 0.6f, 0}, math::kIdentity, Vec3{1}), Vec4{1.0f}, true},
        };
    }

    // Every test that draws through here also checks that the renderer counted no GL errors.
    Image Draw() {
        renderer_.Render(frame_, kSize, kSize);
        Image image = renderer_.ReadPixels(kSize, kSize);
        EXPECT_EQ(renderer_.Stats().glErrors, 0u);
        return image;
    }

    // The colour at screen point (x, y from the lower-left).
    static Rgb At(const Image& image, Vec2 p) {
        // Image rows run from the top while p.y counts from the bottom, so y = 220 reads row 256 -
        // 1 - 220 = 35. The point is passed on unclamped, so probes must land inside the picture.
        const uint8_t* px = image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y));
        return {px[0], px[1], px[2]};
    }
    Vec2 Screen(const Vec3& world) const {
        return Vec2{
            projection::WorldToScreenPoint(frame_.camera.view, frame_.camera.projection, Vec2{kSize}, world)};
    }

    // Declared before renderer_, so it is destroyed after it and the context outlasts the renderer
    // unless a test closes it.
    GlWindow window_;
    Renderer renderer_;
    RenderFrame frame_;
    MeshId plane_ = 0, box_ = 0, sphere_ = 0;
    MaterialId floorMat_ = 0, redMat_ = 0, blueMat_ = 0;
};

TEST_F(RendererGl, DrawsLitShadowedSceneWithInterfaceOnTop) {
    UiDrawList ui;
    // Appends one quad as two triangles sharing the lo-hi diagonal, plus its own command. Indices
    // are absolute: the second quad starts at vertex 4 and index 6. Texture 0 gives the plain
    // vertex colour, and a clip of negative size means no clipping.
    auto rect = [&](Vec2 lo, Vec2 hi, Vec4 color, uint32_t texture, Vec4 clip) {
        const auto base = static_cast<uint32_t>(ui.vertices.size());
        const auto first = static_cast<uint32_t>(ui.indices.size());
        ui.vertices.push_back({{lo.x, lo.y}, {0, 0}, color});
        ui.vertices.push_back({{hi.x, lo.y}, {1, 0}, color});
        ui.vertices.push_back({{hi.x, hi.y}, {1, 1}, color});
        ui.vertices.push_back({{lo.x, hi.y}, {0, 1}, color});
        ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ui.commands.push_back({texture, first, 6, clip});
    };
    const uint8_t magenta[4] = {255, 0, 255, 255};
    const TextureId texture = renderer_.CreateTexture(1, 1, magenta);
    ASSERT_NE(texture, 0u);
    rect({10, 200}, {60, 246}, {1.0f, 0.85f, 0.1f, 1.0f}, 0, {0, 0, -1, -1});
    rect({100, 200}, {150, 246}, {1, 1, 1, 1}, texture, {100, 190, 25, 60}); // clipped to x < 125
    frame_.particles = {{{0, 2.5f, 0}, 0.8f, {0.1f, 0.9f, 0.2f, 1.0f}}};
    // The frame keeps only a pointer, so the list must stay alive until Draw returns.
    frame_.ui = &ui;

    const Image image = Draw();
    ASSERT_TRUE(image.WritePng(testing::TempDir() + "/rs_render_fixture.png"));

    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(image.pixels[i]) << 16 | image.pixels[i + 1] << 8 |
                       image.pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << "the picture is (nearly) blank";

    const Rgb box = At(image, Screen({-1.5f, 0.5f, -0.5f}));
    // Lighting changes the brightness, so the scene checks compare channels by a margin instead of
    // expecting the material's exact colour.
    EXPECT_GT(box.r, box.g + 60) << "box " << box.r << "," << box.g << "," << box.b;
    EXPECT_GT(box.r, box.b + 60);
    const Rgb ball = At(image, Screen({1.5f, 0.6f, -0.3f}));
    EXPECT_GT(ball.b, ball.r + 60) << "sphere " << ball.r << "," << ball.g << "," << ball.b;
    EXPECT_GT(ball.b, ball.g + 40);
    const Rgb spark = At(image, Screen({0, 2.5f, 0}));
    EXPECT_GT(spark.g, spark.r + 80) << "particle " << spark.r << "," << spark.g << "," << spark.b;

    // The box throws its shadow towards -x onto the floor; open floor stays bright.
    const Rgb shade = At(image, Screen({-2.5f, 0, 0.3f}));
    const Rgb open = At(image, Screen({0, 0, -2.5f}));
    // The shaded sum must stay below 80% of the lit one: with an open floor of 600, below 480.
    EXPECT_LT(shade.r + shade.g + shade.b, (open.r + open.g + open.b) * 8 / 10)
        << "shadow " << shade.r << " vs lit " << open.r;
    EXPECT_GT(open.r + open.g + open.b, 3 * 150) << "the lit floor should read bright";

    const Rgb panel = At(image, {30, 220});
    EXPECT_EQ(panel.r, 255);
    // 0.85 * 255 = 216.75 and 0.1 * 255 = 25.5; the tolerance of 1 allows either rounding.
    EXPECT_NEAR(panel.g, 217, 1);
    EXPECT_NEAR(panel.b, 25, 1);
    const Rgb textured = At(image, {110, 220});
    EXPECT_EQ(textured.r, 255);
    EXPECT_EQ(textured.g, 0);
    // x = 140 lies inside the quad (100 to 150) but beyond the clip's end at 125, so magenta here
    // would mean the clip had no effect.
    const Rgb clipped = At(image, {140, 220});
    EXPECT_FALSE(clipped.r == 255 && clipped.g == 0 && clipped.b == 255) << "scissor ignored";

    // 3 (mesh, material) groups lit, 3 meshes into the shadow map, 1 particle call, 2 interface commands.
    const RenderStats& stats = renderer_.Stats();
    EXPECT_EQ(stats.sceneDrawCalls, 3u);
    EXPECT_EQ(stats.shadowDrawCalls, 3u);
    EXPECT_EQ(stats.particleDrawCalls, 1u);
    EXPECT_EQ(stats.uiDrawCalls, 2u);
    EXPECT_EQ(stats.drawCalls, 9u);
}

TEST_F(RendererGl, RepeatedObjectsShareOneInstancedCall) {
    frame_.items.resize(1); // floor only
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows; both divisions stay in integers until the cast. The last
        // box, i = 39, has column 7 and row 4, so x = 3.5 and z = 3.
        const Vec3 position{static_cast<float>(i % 8) - 3.5f, 0.25f, static_cast<float>(i / 8) - 1.0f};
        // Tints alternate to show that a colour per object does not split the shared call.
        const Vec4 tint = i % 2 == 0 ? Vec4{1.0f} : Vec4{0.5f, 1.0f, 0.5f, 1.0f};
        frame_.items.push_back({box_, redMat_, math::TRS(position, math::kIdentity, Vec3{0.5f}), tint, true});
    }
    frame_.items.push_back({box_, redMat_, math::TRS({0, 0, -500}, math::kIdentity, Vec3{1}), Vec4{1}, true});
    const Image image = Draw();
    image.WritePng(testing::TempDir() + "/rs_render_instanced.png");
    const RenderStats& stats = renderer_.Stats();
    EXPECT_EQ(stats.sceneDrawCalls, 2u); // floor + all 40 boxes
    EXPECT_EQ(stats.shadowDrawCalls, 2u);
    // Of 42 items, the floor and 40 boxes remain; the culled one shares their mesh and material,
    // so only this count reveals it.
    EXPECT_EQ(stats.visibleItems, 41u);
    EXPECT_EQ(stats.culledItems, 1u); // the box far behind the camera
}

TEST_F(RendererGl, RewrittenVerticesAreDrawnAndCulledWithNewBounds) {
    // The point floats in front of the floor at first; once the box is widened it lies on the
    // box's front face, so the same pixel turns from floor to red.
    const Vec2 probe = Screen({-3.2f, 0.5f, -0.5f}); // floor left of the box
    const Rgb before = At(Draw(), probe);
    EXPECT_LT(before.r, before.g + 40);

    MeshData wobble = MeshData::Box();
    for (Vec3& p : wobble.positions) {
        p.x *= 4.0f; // the box now reaches from x = -3.5 to 0.5
    }
    // The bounds are handed over separately from the positions, so they must be recomputed after
    // the scaling. The half width becomes 0.5 * 4 = 2.
    wobble.RecalculateBounds();
    ASSERT_TRUE(renderer_.UpdateMeshVertices(box_, wobble.positions, {}, wobble.bounds));
    EXPECT_EQ(renderer_.MeshBounds(box_)->extents.x, 2.0f);
    const Rgb after = At(Draw(), probe);
    EXPECT_GT(after.r, after.g + 60) << after.r << "," << after.g << "," << after.b;

    // An update must keep the uploaded vertex count; one position fewer is refused.
    wobble.positions.pop_back();
    EXPECT_FALSE(renderer_.UpdateMeshVertices(box_, wobble.positions, {}, wobble.bounds));
}

// Draws first so that the renderer has been used, then closes the window before Shutdown, the
// reverse of the usual order. Shutdown must still finish and leave the renderer uninitialised.
TEST_F(RendererGl, ShutdownAfterTheContextIsGoneIsSafe) {
    Draw();
    window_.Close();
    renderer_.Shutdown();
    EXPECT_FALSE(renderer_.IsInitialized());
}

// A shader that does not compile or link is named with its stage and the driver's own message.
TEST(GlProgramErrors, NameTheStageAndCarryTheDriversMessage) {
    GlWindow window;
    if (!test::OpenGlTestWindow(window, 16)) {
        return;
    }
    constexpr const char* kVertex = "layout(location = 0) in vec3 aPosition;\n"
                                    "void main() { gl_Position = vec4(aPosition, 1.0); }\n";
    constexpr const char* kFragment = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* logged;
    };
    // Each case breaks one step only: a missing semicolon, an undeclared name, and a fragment
    // shader without main.
    const Case cases[] = {
        {"void main() { gl_Position = vec4(1.0) }\n", kFragment, "Shader 'broken' (vertex): "},
        {kVertex, "out vec4 fragColor;\nvoid main() { fragColor = nothing; }\n",
         "Shader 'broken' (fragment): "},
        {kVertex,
         "out vec4 fragColor;\nvoid noMain() { fragColor = vec4(1.0); }\n", // compiles, cannot link
         "Shader 'broken' (link): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        std::vector<std::string> errors;
        // The sink writes to the local errors by reference, so it is removed straight after Build,
        // before an ASSERT can leave the function.
        const int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) {
                errors.emplace_back(text);
            }
        });
        GlProgram program;
        EXPECT_FALSE(program.Build("broken", c.vertex, c.fragment));
        Log::RemoveSink(sink);
        ASSERT_EQ(errors.size(), 1u);
        // rfind from position 0 matches only at the start, so this is a prefix test. The driver's
        // wording varies, so the next check asks only for more than four further characters.
        EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), std::string(c.logged).size() + 4) << "no message from the driver";
    }
    // The unbroken sources must build, which ties the failures above to the faults put in.
    GlProgram good;
    EXPECT_TRUE(good.Build("good", kVertex, kFragment));
}

} // namespace
} // namespace rs
