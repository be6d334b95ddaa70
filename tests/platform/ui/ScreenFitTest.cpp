#include "TestEngine.h"
#include "platform/core/SceneDumper.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// A canvas that expands to fit its 720 × 1280 reference on any screen, with a top bar kept inside the
// safe area, a full-screen backdrop that is not, and a button that moves to the right in landscape.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "screenMatchMode": "Expand", "orientReference": true}], "children": [
    {"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}]},
    {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
        "pivot": [0.5, 1], "sizeDelta": [0, 100], "insideSafeArea": true}]},
    {"name": "Play", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
        "pivot": [0.5, 0], "anchoredPosition": [0, 50], "sizeDelta": [400, 100],
        "useLandscapePlacement": true, "landscapeAnchorMin": [1, 0.5], "landscapeAnchorMax": [1, 0.5],
        "landscapePivot": [1, 0.5], "landscapeAnchoredPosition": [-50, 0], "landscapeSizeDelta": [400, 100]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]}
  ]}
]})";

class ScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        InstallUi(t.engine());
        ASSERT_TRUE(t.LoadScene(kScene)) << (t.Errors().empty() ? "" : t.Errors().front());
        t.Frame();
    }
    void TearDown() override {
        Screen::SetSize(720, 1280);
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
    }
    // The dump's screenRect of an object's RectTransform, as (x, y, width, height).
    Vec4 Dumped(const std::string& path, bool* visible = nullptr) {
        const nlohmann::json dump = SceneDumper::Dump(t.world());
        for (const nlohmann::json& object : dump["objects"]) {
            if (object["path"] != path)
                continue;
            for (const nlohmann::json& c : object["components"]) {
                if (c["type"] == "RectTransform") {
                    if (visible)
                        *visible = c["visible"];
                    const nlohmann::json& r = c["screenRect"];
                    return {r["x"], r["y"], r["width"], r["height"]};
                }
            }
        }
        ADD_FAILURE() << "no RectTransform at " << path;
        return Vec4{0.0f};
    }
    test::TestEngine t;
};

TEST_F(ScreenFitTest, DumpGivesPixelRectanglesAfterScalingAnchoringAndTheSafeArea) {
    struct Case {
        int width, height;
        int insets[4];
        Vec4 topBar, play;
    };
    const Case cases[] = {
        // The reference: one unit per pixel.
        {720, 1280, {0, 0, 0, 0}, {0, 1180, 720, 100}, {160, 50, 400, 100}},
        // A tall phone with a notch: scaled by the width (1.625), the bar below the notch.
        {1170, 2532, {0, 141, 0, 102}, {0, 2391 - 162.5f, 1170, 162.5f}, {260, 81.25f, 650, 162.5f}},
        // Landscape with rounded corners at the sides: the bar between them, the button at the right.
        {2532,
         1170,
         {141, 0, 141, 63},
         {141, 1170 - 162.5f, 2250, 162.5f},
         {2532 - 81.25f - 650, 585 - 81.25f, 650, 162.5f}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Screen::SetSafeAreaInsets(c.insets[0], c.insets[1], c.insets[2], c.insets[3]);
        t.Frame(); // a new size takes effect at once, without reloading anything
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        const Vec4 backdrop = Dumped("Canvas/Backdrop");
        EXPECT_NEAR(backdrop.z, static_cast<float>(c.width), 0.01f)
            << at << ": the backdrop ignores the safe area";
        EXPECT_NEAR(backdrop.w, static_cast<float>(c.height), 0.01f) << at;
        const Vec4 bar = Dumped("Canvas/TopBar");
        const Vec4 play = Dumped("Canvas/Play");
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(bar[k], c.topBar[k], 0.05f) << at << ": top bar component " << k;
            EXPECT_NEAR(play[k], c.play[k], 0.05f) << at << ": play button component " << k;
        }
    }
    bool visible = true;
    Dumped("Canvas/Hidden", &visible);
    EXPECT_FALSE(visible);
    Dumped("Canvas/Play", &visible);
    EXPECT_TRUE(visible);
}

TEST(ScreenSafeArea, InsetsAreClampedToTheScreen) {
    Screen::SetSize(100, 200);
    Screen::SetSafeAreaInsets(30, 500, -5, 20);
    const ScreenRect r = Screen::safeArea();
    EXPECT_EQ(r.x, 30.0f);
    EXPECT_EQ(r.y, 20.0f);
    EXPECT_EQ(r.width, 70.0f);
    EXPECT_EQ(r.height, 0.0f);
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
    Screen::SetSize(720, 1280);
}

} // namespace
} // namespace rs
