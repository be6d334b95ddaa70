#include "platform/ui/UiSystem.h"

#include "TestEngine.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FaceCamera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace rs {
namespace {

// Records what the interface's bound notifications deliver.
class UiRecorder : public Component {
public:
    int clicks = 0;
    std::vector<float> values;
    void Clicked() { ++clicks; }
    void ValueChanged(float v) { values.push_back(v); }
    static void Register(TypeBuilder<UiRecorder>& type) {
        type.Operation("Clicked", &UiRecorder::Clicked).Operation("ValueChanged", &UiRecorder::ValueChanged);
    }
};

// Screen 720 × 1280 with the reference resolution: one canvas unit per pixel, origin lower left.
const char* kScene = R"({"objects": [
  {"name": "Recorder", "components": [{"type": "UiRecorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "CanvasGroup"}],
   "children": [
    {"name": "Button", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
       {"type": "Image", "color": "#FF0000"},
       {"type": "Button", "onClick": [{"object": "Recorder", "component": "UiRecorder", "operation": "Clicked"}]}],
     "children": [
       {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "номер контейнера: 5", "alignment": "MiddleCenter", "raycastTarget": true}]}]},
    {"name": "Slider", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 400], "sizeDelta": [400, 40]},
       {"type": "Image", "color": "#333333"},
       {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 2, "fillRect": {"object": "Canvas/Slider/Fill"},
        "onValueChanged": [{"object": "Recorder", "component": "UiRecorder", "operation": "ValueChanged"}]}],
     "children": [
       {"name": "Fill", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": "#00FF00", "raycastTarget": false}]}]},
    {"name": "Cover", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": "#00000080"}]}
  ]}
]})";

class UiSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        TypeRegistry::Instance().Register<UiRecorder>("UiRecorder");
        InstallUi(t.engine());
        ASSERT_TRUE(t.LoadScene(kScene)) << (t.Errors().empty() ? "" : t.Errors().front());
        t.Frame();
        recorder = t.Get<UiRecorder>("Recorder");
        ASSERT_NE(recorder, nullptr);
    }
    UiSystem& ui() {
        UiSystem* system = t.engine().GetSystem<UiSystem>();
        EXPECT_NE(system, nullptr);
        return *system;
    }
    void Tap(Vec2 down, Vec2 up) {
        t.TouchDown(down);
        t.Frame();
        if (up != down) {
            t.TouchMove(up);
            t.Frame();
        }
        t.TouchUp(up);
        t.Frame();
    }

    test::TestEngine t;
    UiRecorder* recorder = nullptr;
};

TEST_F(UiSystemTest, ButtonClicksOnReleaseInsideAndShowsThePress) {
    Button* button = t.Get<Button>("Canvas/Button");
    ASSERT_NE(button, nullptr);
    t.TouchDown({200, 150}); // on the label, which belongs to the button
    t.Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(Input::GetMouseButton(0)); // the game's steering still sees the touch
    // Pressed look: the button's red is drawn darker.
    EXPECT_NEAR(ui().DrawList().vertices[0].color.r, 0.78f, 1e-4f);
    EXPECT_EQ(recorder->clicks, 0);
    t.TouchUp({200, 150});
    t.Frame();
    EXPECT_EQ(recorder->clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    Tap({200, 150}, {600, 900}); // dragged off before release: no click
    Tap({600, 900}, {200, 150}); // started elsewhere: no click
    EXPECT_EQ(recorder->clicks, 1);

    GameObject* cover = test::FindAnywhere(t.world(), "Canvas/Cover");
    CanvasGroup* group = t.Get<CanvasGroup>("Canvas");
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(group, nullptr);
    cover->SetActive(true); // a full-screen image on top blocks the button
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(recorder->clicks, 1);
    cover->SetActive(false);
    group->interactable = false;
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(recorder->clicks, 1);
    group->interactable = true;
    Tap({200, 150}, {200, 150});
    EXPECT_EQ(recorder->clicks, 2);
}

TEST_F(UiSystemTest, SliderFollowsTheDragAndNotifiesChanges) {
    Slider* slider = t.Get<Slider>("Canvas/Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);
    EXPECT_TRUE(recorder->values.empty()); // the scene's value does not notify
    RectTransform* fill = t.Get<RectTransform>("Canvas/Slider/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.2f);

    t.TouchDown({400, 420}); // three quarters along
    t.Frame();
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    t.TouchMove({0, 420}); // past the left end
    t.Frame();
    t.TouchUp({0, 420});
    t.Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(recorder->values, (std::vector<float>{7.5f, 0.0f}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.0f);

    slider->SetMaxValue(4.0f);
    slider->SetValue(9.0f);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    slider->SetValue(4.0f); // unchanged: no notification
    EXPECT_EQ(recorder->values.size(), 3u);
}

TEST_F(UiSystemTest, DrawsInHierarchyOrderWithGroupAlpha) {
    CanvasGroup* group = t.Get<CanvasGroup>("Canvas");
    ASSERT_NE(group, nullptr);
    group->alpha = 0.5f;
    t.Frame();
    const UiDrawList& list = ui().DrawList();
    // Button (shape), its label (font), the slider and its fill (shapes): the shapes are drawn with
    // the font atlas's solid texel, so all of it is one draw command.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].textureId, Font::kRegularTextureId);
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
    const Vec2 solid = ui().RegularFont().SolidUv();
    EXPECT_EQ(list.vertices[0].uv, solid);
    EXPECT_EQ(list.vertices.back().uv, solid);
    const auto glyphCorners = std::count_if(list.vertices.begin(), list.vertices.end(),
                                            [&](const auto& v) { return v.uv != solid; });
    EXPECT_EQ(glyphCorners, 17 * 4); // every glyph of the Russian label drawn
    EXPECT_EQ(list.vertices[0].color, Vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(list.vertices[0].position, Vec2(100, 100));
    EXPECT_EQ(list.vertices.back().color, Vec4(0.0f, 1.0f, 0.0f, 0.5f));
}

// Colour swaps (the colour-blind palette's): an image of a swapped colour is drawn in its stand-in
// with its own alpha; other colours, and everything once the swaps are cleared, as they are.
TEST_F(UiSystemTest, ColourSwapsRedrawMatchingImagesOnly) {
    ui().SetColourSwaps({{Vec4(1.0f, 0.0f, 0.0f, 1.0f), Vec4(0.0f, 0.0f, 1.0f, 1.0f)}});
    t.Get<CanvasGroup>("Canvas")->alpha = 0.5f;
    t.Frame();
    EXPECT_EQ(ui().DrawList().vertices[0].color, Vec4(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(ui().DrawList().vertices.back().color, Vec4(0.0f, 1.0f, 0.0f, 0.5f));
    ui().SetColourSwaps({});
    t.Frame();
    EXPECT_EQ(ui().DrawList().vertices[0].color, Vec4(1.0f, 0.0f, 0.0f, 0.5f));
}

TEST_F(UiSystemTest, PressPointsFollowTheCanvasScale) {
    EXPECT_EQ(ui().PressPoint("Canvas/Button"), Vec2(200, 150));
    EXPECT_FALSE(ui().PressPoint("Canvas/Nothing").has_value());
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(ui().PressPoint("Canvas/Button"), Vec2(300, 225));
    Vec2 corners[4];
    RectTransform* rect = t.Get<RectTransform>("Canvas/Button");
    ASSERT_NE(rect, nullptr);
    rect->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vec2(150, 150));
    EXPECT_EQ(corners[2], Vec2(450, 300));
    Screen::SetSize(720, 1280);
}

TEST_F(UiSystemTest, WorldCanvasesProjectThroughTheCamera) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
      {"name": "Bar", "position": [0, 0, 10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"},
                      {"type": "FaceCamera"}]}]})"));
    // A camera at the origin looking along +z whose projection divides x and y by the depth.
    UiCameraView camera;
    camera.projection = Mat4{0.0f};
    camera.projection[0][0] = 1.0f;
    camera.projection[1][1] = 1.0f;
    camera.projection[2][2] = 1.0f;
    camera.projection[2][3] = 1.0f;
    camera.rotation = math::Euler(0.0f, 0.0f, 10.0f);
    ui().SetCameraProvider([camera] { return camera; });
    t.Frame();
    GameObject* bar = t.Find("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(math::Angle(bar->transform().rotation(), camera.rotation), 1e-3f); // turned to the camera
    bar->GetComponent<FaceCamera>()->SetEnabled(false);
    bar->transform().SetRotation(math::kIdentity);
    t.Frame();
    const UiDrawList& list = ui().DrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Half width 0.5 world units at depth 10: ±0.05 in normalised device units, ±18 pixels.
    EXPECT_NEAR(list.vertices[0].position.x, 360.0f - 18.0f, 1e-3f);
    EXPECT_NEAR(list.vertices[2].position.x, 360.0f + 18.0f, 1e-3f);
    EXPECT_NEAR(list.vertices[2].position.y, 640.0f + 6.4f, 1e-3f);

    bar->transform().SetPosition({0, 0, -10}); // behind the camera
    t.Frame();
    EXPECT_TRUE(ui().DrawList().vertices.empty());
    ui().SetCameraProvider(nullptr);
}

TEST_F(UiSystemTest, WorldCanvasesOffTheScreenAreNeitherLaidOutNorDrawn) {
    // Bars 1 world unit wide at depth 10 through a camera that divides by the depth: the screen's
    // right edge (720 px) is at x = 10, a bar is 36 px wide and counts as on screen while its
    // rectangle, grown by 36 px on every side, still reaches the screen.
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
      {"name": "Centre", "position": [0, 0, 10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"}]},
      {"name": "JustOff", "position": [11, 0, 10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"}]},
      {"name": "Off", "position": [12, 0, 10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"}]},
      {"name": "FarLeft", "position": [-30, 0, 10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"}]},
      {"name": "Behind", "position": [0, 0, -10], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                      {"type": "RectTransform", "sizeDelta": [100, 20]}, {"type": "Image"}]}]})"));
    UiCameraView camera;
    camera.projection = Mat4{0.0f};
    camera.projection[0][0] = 1.0f;
    camera.projection[1][1] = 1.0f;
    camera.projection[2][2] = 1.0f;
    camera.projection[2][3] = 1.0f;
    ui().SetCameraProvider([camera] { return camera; });
    t.Frame();
    EXPECT_EQ(ui().CulledCanvases(), 3u);
    const UiDrawList& list = ui().DrawList();
    ASSERT_EQ(list.vertices.size(), 8u); // the centre bar and the one just off the edge
    EXPECT_NEAR(list.vertices[4].position.x, 360.0f + 11.0f * 36.0f - 18.0f, 1e-2f);
    // Moved into view, a bar is drawn again.
    t.Find("Off")->transform().SetPosition({5, 0, 10});
    t.Frame();
    EXPECT_EQ(ui().CulledCanvases(), 2u);
    EXPECT_EQ(ui().DrawList().vertices.size(), 12u);
    ui().SetCameraProvider(nullptr);
}

bool SameDrawing(const UiDrawList& a, const UiDrawList& b) {
    const auto sameVertex = [](const UiVertex& x, const UiVertex& y) {
        return x.position == y.position && x.uv == y.uv && x.color == y.color;
    };
    const auto sameCommand = [](const UiDrawCommand& x, const UiDrawCommand& y) {
        return x.textureId == y.textureId && x.firstIndex == y.firstIndex && x.indexCount == y.indexCount &&
               x.clip == y.clip;
    };
    return std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), b.vertices.end(),
                      sameVertex) &&
           a.indices == b.indices &&
           std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), b.commands.end(),
                      sameCommand);
}

TEST_F(UiSystemTest, WorldCanvasesAreLaidOutAgainOnlyWhenTheyChangeAndNeverStale) {
    // Two fighters with a bar each (a ground, a fill and a label), seen through a camera that
    // divides by the depth; a screen canvas is drawn after them.
    const std::string bar = R"("components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                          {"type": "RectTransform", "sizeDelta": [110, 16]}],
       "children": [{"name": "Background", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Image", "color": "#1E2230", "shape": "RoundedRectangle", "cornerRadius": 6}],
         "children": [{"name": "Fill", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
           {"type": "Image", "color": "#E8473C", "fillMethod": "Horizontal"}]},
           {"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 20]},
           {"type": "Text", "text": "7", "fontSize": 14, "outlineWidth": 1}]}]}])";
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
      {"name": "A", "position": [0, 0, 10], "children": [
        {"name": "Bar", "position": [0, 1, 0], "scale": [0.01, 0.01, 0.01], )" +
                            bar + R"(}]},
      {"name": "B", "position": [2, 0, 12], "children": [
        {"name": "Bar", "position": [0, 1, 0], "scale": [0.01, 0.01, 0.01], )" +
                            bar + R"(}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [{"name": "Score", "components": [
        {"type": "RectTransform"}, {"type": "Text", "text": "12"}]}]}]})"))
        << (t.Errors().empty() ? "" : t.Errors().front());
    UiCameraView camera;
    camera.projection = Mat4{0.0f};
    camera.projection[0][0] = 1.0f;
    camera.projection[1][1] = 1.0f;
    camera.projection[2][2] = 1.0f;
    camera.projection[2][3] = 1.0f;
    ui().SetCameraProvider([&camera] { return camera; });
    // What a fresh interface system draws of the same scene, each time with nothing remembered.
    UiSystem reference;
    reference.SetCameraProvider([&camera] { return camera; });
    t.Frame();
    ASSERT_EQ(ui().LaidOutWorldCanvases(), 2u);
    // A canvas that holds still is remembered within two frames.
    const auto settle = [&] {
        t.Frame();
        t.Frame();
    };
    settle();

    const auto image = [&](const char* path) { return t.Get<UiImage>(path); };
    struct Change {
        const char* what;
        std::function<void()> apply;
        size_t laidOut;
    };
    const Change changes[] = {
        {"nothing", [] {}, 0},
        {"fill amount", [&] { image("A/Bar/Background/Fill")->SetFillAmount(0.3f); }, 1},
        {"fill colour",
         [&] {
             image("A/Bar/Background/Fill")->color = Vec4{0, 1, 0, 1};
         },
         1},
        {"image disabled", [&] { image("B/Bar/Background")->SetEnabled(false); }, 1},
        {"element inactive", [&] { t.Find("B/Bar/Background/Fill")->SetActive(false); }, 1},
        {"label text", [&] { t.Get<UiText>("A/Bar/Background/Label")->text = "12"; }, 1},
        {"element size",
         [&] {
             t.Get<RectTransform>("A/Bar/Background")->sizeDelta = Vec2{-10, 0};
         },
         1},
        {"fighter moved",
         [&] {
             t.Find("A")->transform().SetPosition({-1, 0, 10});
         },
         1},
        {"camera moved",
         [&] {
             camera.view = glm::translate(Mat4{1.0f}, Vec3{0.5f, 0, 0});
         },
         2},
        {"screen size", [&] { Screen::SetSize(1080, 1920); }, 2},
        {"still again", [] {}, 0},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const UiDrawList before = ui().DrawList();
        change.apply();
        t.Frame();
        EXPECT_EQ(ui().LaidOutWorldCanvases(), change.laidOut);
        // Drawn in the same frame as the change, exactly as a fresh layout of everything draws it.
        EXPECT_EQ(SameDrawing(before, ui().DrawList()), change.laidOut == 0);
        UiDrawList fresh;
        reference.OnSceneUnloading(); // forgets what every canvas drew
        reference.Build(fresh);
        EXPECT_TRUE(SameDrawing(fresh, ui().DrawList()));
        settle();
    }
    Screen::SetSize(720, 1280);
    ui().SetCameraProvider(nullptr);
}

} // namespace
} // namespace rs
