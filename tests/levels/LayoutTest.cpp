#include "TestEngine.h"
#include "WholeGame.h"
#include "flow/BattleHud.h"
#include "flow/IndicatorManager.h"
#include "flow/LevelCatalog.h"
#include "flow/LevelStrip.h"
#include "flow/SettingsPanel.h"
#include "flow/UIManager.h"
#include "game/GameModules.h"
#include "merge/MergeSystem.h"
#include "platform/core/SceneDumper.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs::test {
namespace {

// Every screen of the game at the sizes of today's phones and tablets, checked without pixels from
// the dump's screenRect: each visible control (a button, or a text with something to say) of the
// screen canvas lies inside the screen and its safe area, and no two of them overlap (an element and
// the controls inside it, a button and its label, do not count as overlapping).
struct ScreenShape {
    int width;
    int height;
    int insets[4]; // simulated notch and rounded corners: left, top, right, bottom
};

std::string Name(const ScreenShape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

const ScreenShape kShapes[] = {
    {720, 1280, {0, 0, 0, 0}},       {1080, 1920, {0, 0, 0, 0}}, {1170, 2532, {0, 141, 0, 102}},
    {1440, 3200, {0, 110, 0, 60}},   {1536, 2048, {0, 0, 0, 0}}, {1280, 720, {0, 0, 0, 0}},
    {2532, 1170, {141, 0, 141, 63}},
};

struct Control {
    std::string path;
    UiRect rect;
    std::string widget; // the piece of interface it belongs to (see Controls)
};

bool IsUnder(const std::string& path, const std::string& ancestor) {
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}

struct Element {
    UiRect rect;
    bool visible = false;
    bool button = false;
    bool text = false;
};

// The visible controls of the screen canvas "Canvas", from the dump. A control belongs to a widget:
// its button (a button and its labels are one control), else the outermost element around it that
// does not cover the whole screen (a cash display with its coin and amount). Controls of one widget
// are laid out together and are not compared with each other.
std::vector<Control> Controls(World& world, const Vec2& screen) {
    std::map<std::string, Element> elements;
    std::vector<std::string> order;
    const nlohmann::json dump = SceneDumper::Dump(world);
    for (const nlohmann::json& object : dump["objects"]) {
        const std::string path = object["path"];
        if (path != "Canvas" && !IsUnder(path, "Canvas"))
            continue;
        Element e;
        for (const nlohmann::json& c : object["components"]) {
            if (c["type"] == "RectTransform") {
                const nlohmann::json& r = c["screenRect"];
                e.visible = c.value("visible", false);
                e.rect = UiRect::FromPositionSize({r["x"].get<float>(), r["y"].get<float>()},
                                                  {r["width"].get<float>(), r["height"].get<float>()});
            }
            e.button = e.button || c["type"] == "Button" || c["type"] == "Slider";
            e.text = e.text || (c["type"] == "Text" && !c["text"].get<std::string>().empty());
            // An off-screen arrow's images tell where a target is: they count as controls.
            e.text = e.text || (c["type"] == "Image" && IsUnder(path, "Canvas/Arrows"));
        }
        elements[path] = e;
        order.push_back(path);
    }
    auto fullScreen = [&](const UiRect& r) {
        return r.Width() >= screen.x - 1 && r.Height() >= screen.y - 1;
    };
    std::vector<Control> controls;
    for (const std::string& path : order) {
        const Element& e = elements[path];
        if (!e.visible || !(e.button || e.text))
            continue;
        std::string widget;
        std::string outermost = path;
        for (std::string at = path; at != "Canvas"; at = at.substr(0, at.rfind('/'))) {
            const auto it = elements.find(at);
            if (it == elements.end())
                continue;
            if (it->second.button && widget.empty())
                widget = at;
            if (!fullScreen(it->second.rect))
                outermost = at;
        }
        if (IsUnder(path, "Canvas/Arrows")) // each arrow is a widget of its own
            widget = path.substr(0, path.find('/', std::string("Canvas/Arrows/").size()));
        controls.push_back({path, e.rect, widget.empty() ? outermost : widget});
    }
    return controls;
}

// The screen rectangle around what `object` and its children draw, seen by `camera`; empty (min above
// max) when nothing is drawn. A part put away under the floor (a muzzle flash between shots) is not seen.
UiRect DrawnRect(const GameObject& object, const Camera& camera) {
    UiRect drawn{Vec2(1e9f), Vec2(-1e9f)};
    for (const MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>()) {
        const Bounds b = renderer->bounds();
        if (!renderer->enabled() || b.Max().y < 0.0f)
            continue;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
            const Vec2 at{camera.WorldToScreenPoint(b.center + sign * b.extents)};
            drawn.min = glm::min(drawn.min, at);
            drawn.max = glm::max(drawn.max, at);
        }
    }
    return drawn;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    const Vec2 lo = glm::max(a.min, b.min);
    const Vec2 hi = glm::min(a.max, b.max);
    return hi.x - lo.x > 1.0f && hi.y - lo.y > 1.0f;
}

std::string Text(const UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") - (" +
           std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + ")";
}

class LayoutTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    LayoutTest() : t(Options()) {}

    static EngineOptions Options() {
        EngineOptions options;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        return options;
    }

    void SetUp() override {
        const ScreenShape& s = GetParam();
        Screen::SetSafeAreaInsets(s.insets[0], s.insets[1], s.insets[2], s.insets[3]);
        ASSERT_TRUE(test::StartWholeGame(t, 2));
    }
    void TearDown() override {
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
        Screen::SetSize(720, 1280);
    }

    void ExpectFits(const std::string& screen) {
        const ScreenRect safe = Screen::safeArea();
        const UiRect area = UiRect::FromPositionSize({safe.x, safe.y}, {safe.width, safe.height});
        const std::vector<Control> controls =
            Controls(t.world(), {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
        EXPECT_FALSE(controls.empty()) << screen;
        constexpr float kSlack = 0.5f; // rounding of pixel positions
        for (const Control& c : controls) {
            EXPECT_TRUE(c.rect.min.x >= area.min.x - kSlack && c.rect.min.y >= area.min.y - kSlack &&
                        c.rect.max.x <= area.max.x + kSlack && c.rect.max.y <= area.max.y + kSlack)
                << screen << ": " << c.path << " at (" << c.rect.min.x << ", " << c.rect.min.y << ") - ("
                << c.rect.max.x << ", " << c.rect.max.y << ") leaves the safe area (" << area.min.x << ", "
                << area.min.y << ") - (" << area.max.x << ", " << area.max.y << ")";
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t k = i + 1; k < controls.size(); ++k) {
                const Control& a = controls[i];
                const Control& b = controls[k];
                if (a.widget == b.widget || IsUnder(a.path, b.path) || IsUnder(b.path, a.path))
                    continue;
                const Vec2 lo = glm::max(a.rect.min, b.rect.min);
                const Vec2 hi = glm::min(a.rect.max, b.rect.max);
                EXPECT_FALSE(hi.x - lo.x > 1.0f && hi.y - lo.y > 1.0f)
                    << screen << ": " << a.path << " overlaps " << b.path << " from (" << lo.x << ", " << lo.y
                    << ") to (" << hi.x << ", " << hi.y << ")";
            }
        }
    }

    // With the highest unit on every cell of the merge grid, no unit's drawn body lies under a control
    // of the screen canvas (the level strip's captions above the top row, the buttons below the last).
    void ExpectUnitsClearOfControls(const std::string& screen) {
        MergeSystem* merge = MergeSystem::instance();
        ASSERT_NE(merge, nullptr);
        std::vector<GameObject*> units;
        ASSERT_FALSE(merge->levelObjs.empty());
        const GameObject* highest = merge->levelObjs.back().Get();
        ASSERT_NE(highest, nullptr);
        for (size_t i = 0; i < merge->cells.size(); ++i) {
            const Cell* cell = merge->cells[i].Get();
            ASSERT_NE(cell, nullptr);
            const Transform& at = cell->spawnPoint ? *cell->spawnPoint : cell->transform();
            GameObject* unit = t.world().Instantiate(*highest, at.position(), at.rotation());
            ASSERT_NE(unit, nullptr);
            unit->name = "Unit" + std::to_string(i);
            units.push_back(unit);
        }
        t.Frame();
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        const std::vector<Control> controls =
            Controls(t.world(), {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
        for (GameObject* unit : units) {
            const UiRect drawn = DrawnRect(*unit, *camera);
            ASSERT_LT(drawn.min.x, drawn.max.x) << unit->name << " draws nothing";
            for (const Control& c : controls) {
                EXPECT_FALSE(Overlap(drawn, c.rect))
                    << screen << ": " << unit->name << " at " << Text(drawn) << " is drawn under " << c.path
                    << " at " << Text(c.rect);
            }
        }
        for (GameObject* unit : units)
            t.world().Destroy(unit);
        t.Frame();
    }

    void Show(const std::string& path) {
        GameObject* object = FindAnywhere(t.world(), path);
        ASSERT_NE(object, nullptr) << path;
        object->SetActive(true);
    }

    TestEngine t;
};

TEST_P(LayoutTest, EveryScreenFitsAndNothingOverlaps) {
    ExpectFits("the merge grid");
    // The level strip full: two levels done, the current one, two to come.
    SaveSystem::instance()->Data().actualLevelNumber = 5;
    SaveSystem::instance()->Data().lastLevelIndex = 5;
    t.Get<LevelStrip>("Canvas/LevelStrip")->Refresh();
    t.Frame();
    ExpectFits("the merge grid in the middle of the cycle");
    ExpectUnitsClearOfControls("the merge grid in the middle of the cycle");
    SettingsPanel* settings = t.Get<SettingsPanel>("Canvas/Settings");
    ASSERT_NE(settings, nullptr);
    settings->Open();
    t.Frame();
    ExpectFits("the grid's settings panel");
    settings->AskReset();
    t.Frame();
    ExpectFits("the reset confirmation");
    settings->Close();
    t.Frame();

    SaveSystem::instance()->Data().lastLevelIndex = 1;
    t.engine().RequestScene(1, true);
    t.Frame(3);
    ASSERT_NE(UIManager::instance(), nullptr);
    ExpectFits("the battle");

    // Targets all around the squad, three of them on one spot: their arrows stay inside the safe
    // area, clear of the HUD and of each other.
    const Vec3 squad = t.Find("PlayerTeam")->transform().position();
    const Vec3 around[] = {{-80, 0, 0}, {80, 0, 0}, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}, {-60, 0, -60}};
    for (const Vec3& offset : around) {
        GameObject* target = &t.world().CreateObject("Target");
        target->transform().SetPosition(squad + offset);
        IndicatorManager::instance()->AddIndicator(*target, Indicators::Bot);
    }
    t.Frame(2);
    int n = 0;
    for (Transform* arrow : t.Find("Canvas/Arrows")->transform().children())
        arrow->gameObject().name = "Arrow" + std::to_string(n++); // copies share a name: tell them apart
    ExpectFits("the battle with off-screen arrows");
    if (Screen::width() > Screen::height()) {
        // Held sideways the arrows' rectangle is the whole safe area: every arrow sits at its edge
        // (not a HUD's height down in the field), clear of the HUD pieces all the same.
        const ScreenRect safe = Screen::safeArea();
        const float reach = 100.0f * static_cast<float>(Screen::height()) / 720.0f;
        for (Transform* arrow : t.Find("Canvas/Arrows")->transform().children()) {
            if (!arrow->gameObject().activeSelf())
                continue;
            const UiRect r = arrow->gameObject().GetComponent<RectTransform>()->screenRect();
            const float toEdge = std::min({r.min.x - safe.x, safe.x + safe.width - r.max.x, r.min.y - safe.y,
                                           safe.y + safe.height - r.max.y});
            EXPECT_LT(toEdge, reach) << arrow->gameObject().name << " floats " << toEdge
                                     << " px inside the screen";
        }
    }
    // A boss's bar across the top, in the place of the way to the finish.
    Show("Canvas/BossBar");
    FindAnywhere(t.world(), "Canvas/Progress")->SetActive(false);
    t.Frame();
    ExpectFits("a boss fight with off-screen arrows");
    FindAnywhere(t.world(), "Canvas/BossBar")->SetActive(false);
    FindAnywhere(t.world(), "Canvas/Progress")->SetActive(true);

    BattleHud* hud = t.Get<BattleHud>("Canvas");
    ASSERT_NE(hud, nullptr);
    hud->Pause();
    t.Frame();
    ExpectFits("the pause panel");
    t.Get<SettingsPanel>("Canvas/Settings")->Open();
    t.Frame();
    ExpectFits("the settings panel over the pause panel");
    t.Get<SettingsPanel>("Canvas/Settings")->Close();
    hud->Resume();
    t.Frame();

    UIManager::instance()->ShowLooseScreen();
    t.Frame(2);
    ExpectFits("the defeat screen");
    UIManager::instance()->ContinueGame();
    t.Frame(2);

    Show("Canvas/TowerLostScreen");
    t.Frame(2);
    ExpectFits("the fallen tower screen");
    FindAnywhere(t.world(), "Canvas/TowerLostScreen")->SetActive(false);

    UIManager::instance()->ShowWinScreen();
    Show("Canvas/WinScreen/x1000");
    t.Frame(2);
    ExpectFits("the win screen");
}

// Held sideways the screen is wide and short: the boss's bar across the top would lie over the far end
// of the arena, where the boss and his guards wait. It sits beside the pause button instead, clear of
// the boss, his guards and the arena's far wall as each boss level starts.
using SidewaysBossTest = LayoutTest;

TEST_P(SidewaysBossTest, TheBossBarLeavesTheFarEndInSight) {
    int bosses = 0;
    for (const int index : t.engine().PlayOrder()) {
        if (!LevelCatalog::Describe(index).boss)
            continue;
        ++bosses;
        const std::string level = t.engine().Scenes()[static_cast<size_t>(index)].name;
        ASSERT_TRUE(t.engine().LoadSceneNow(index)) << level;
        t.Frame(3);
        const GameObject* bar = t.Find("Canvas/BossBar");
        ASSERT_TRUE(bar != nullptr && bar->activeInHierarchy()) << level << " shows no boss bar";
        const UiRect barRect = bar->GetComponent<RectTransform>()->screenRect();
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        std::vector<std::string> inSight{"Boss", "Rails/Back"};
        for (const GameObject* root : t.world().Roots()) {
            if (root->name.starts_with("Guard_"))
                inSight.push_back(root->name);
        }
        for (const std::string& path : inSight) {
            const GameObject* object = t.Find(path);
            ASSERT_NE(object, nullptr) << level << ": " << path;
            const UiRect drawn = DrawnRect(*object, *camera);
            EXPECT_FALSE(Overlap(drawn, barRect)) << level << ": the boss bar at " << Text(barRect)
                                                  << " covers " << path << " at " << Text(drawn);
        }
    }
    EXPECT_GT(bosses, 0) << "no boss level in the play order";
}

INSTANTIATE_TEST_SUITE_P(Sideways, SidewaysBossTest, ::testing::Values(kShapes[5], kShapes[6]),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                             return Name(shape.param);
                         });

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, LayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                             return Name(shape.param);
                         });

} // namespace
} // namespace rs::test
