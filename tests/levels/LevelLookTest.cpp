#include "LevelFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/MeshRenderer.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs::test {
namespace {

// What the player sees of every battle level at its start: the squad laid out so that no two
// fighters overlap, and a camera that looks ahead over the level rather than down at a patch of
// ground.
class LevelLook : public LevelFixture {
protected:
    // The widest fighter of the roster's templates, across (x) its figure at its template's scale.
    static float WidestFighter(const TeamManager& roster) {
        float widest = 0.0f;
        for (const Ref<GameObject>& prefab : roster.levelPrefabs) {
            float minX = 1e9f, maxX = -1e9f;
            std::function<void(const Transform&)> visit = [&](const Transform& node) {
                // The figure itself: head, body, arms and legs (shoulder pads may brush a
                // neighbour's; the hit flash waits out of sight).
                const std::string& part = node.gameObject().name;
                if (part.rfind("Pad", 0) == 0 || part == "Flash") {
                    return;
                }
                if (const auto* renderer = node.gameObject().GetComponent<MeshRenderer>()) {
                    const Bounds b = renderer->bounds();
                    minX = std::min(minX, b.Min().x - prefab->transform().position().x);
                    maxX = std::max(maxX, b.Max().x - prefab->transform().position().x);
                }
                for (int i = 0; i < node.childCount(); ++i) {
                    visit(*node.GetChild(i));
                }
            };
            const Transform* model = prefab->transform().Find("Animator/Model");
            EXPECT_NE(model, nullptr) << prefab->name;
            if (model) {
                visit(*model);
                widest = std::max(widest, maxX - minX);
            }
        }
        return widest;
    }
};

TEST_F(LevelLook, SquadFightersStandApartAndTheCameraLooksAhead) {
    for (const auto& [index, name] : Levels()) {
        ASSERT_TRUE(LoadLevel(index, 2)) << name;
        TeamManager* roster = TeamManager::instance();
        ASSERT_NE(roster, nullptr) << name;
        const float width = WidestFighter(*roster);
        EXPECT_GT(width, 0.5f) << name;
        // Every squad size up to 30: the closest two follow points are at least a fighter apart.
        for (size_t n = 2; n <= 30; ++n) {
            std::vector<Vec3> points(n, Vec3{0.0f});
            TeamManager::LayoutFormation(points, roster->prefabColliderRadius, roster->offsetBetweenWaves);
            float closest = 1e9f;
            for (size_t a = 0; a < n; ++a) {
                for (size_t b = a + 1; b < n; ++b) {
                    closest = std::min(closest, glm::distance(points[a], points[b]));
                }
            }
            EXPECT_GE(closest, width) << name << ": " << n << " members, widest fighter " << width << " m";
        }
        // From the squad's start the view reaches 60 m ahead on the ground (what is coming, the
        // finish) and the upper edge of the screen is no more than 8 degrees below the horizon.
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr) << name;
        const Vec3 squad = roster->transform().position();
        const Vec3 ahead = camera->WorldToScreenPoint(squad + Vec3{0, 0, 60});
        EXPECT_GT(ahead.z, 0.0f) << name;
        EXPECT_LT(ahead.y, static_cast<float>(Screen::height())) << name << ": 60 m ahead is off screen";
        const Ray top =
            camera->ScreenPointToRay(Vec2{Screen::width() / 2.0f, static_cast<float>(Screen::height())});
        EXPECT_GT(top.direction.y, -std::sin(glm::radians(8.0f))) << name << ": the view looks down";
    }
}

} // namespace
} // namespace rs::test

namespace rs::test {
namespace {

// A recruit waiting to be picked up has a look of its own (its body in the recruit's material, not
// painted over with the squad's colour), and takes the squad's look when it joins.
TEST_F(LevelLook, WaitingRecruitsLookApartUntilTheyJoin) {
    ASSERT_TRUE(LoadLevel(t.engine().SceneIndex("Level_02"), 2));
    GameObject* recruit = t.Find("Recruit_1");
    ASSERT_NE(recruit, nullptr);
    auto* controller = recruit->GetComponent<PlayerController>();
    MeshRenderer* body = controller->meshRenderer.Get();
    ASSERT_NE(body, nullptr);
    const MeshRenderer* squadBody = nullptr;
    for (const Ref<Transform>& member : TeamManager::instance()->TeamMemberTransforms()) {
        squadBody = member->gameObject().GetComponent<PlayerController>()->meshRenderer.Get();
    }
    ASSERT_NE(squadBody, nullptr);
    EXPECT_EQ(body->material().path, "materials/team_recruit.json");
    EXPECT_EQ(body->color, Vec4{1.0f}) << "the squad's colour over the recruit's material";
    EXPECT_NE(body->color, squadBody->color);

    Transform* pick = recruit->transform().Find("PickableCol");
    ASSERT_NE(pick, nullptr);
    controller->ChangeToTeamObj(&pick->gameObject()); // as a squad member's touch does
    EXPECT_EQ(body->material().path, squadBody->material().path);
    EXPECT_EQ(body->color, squadBody->color);
}

} // namespace
} // namespace rs::test

namespace rs::test {
namespace {

// sRGB 0…1 to the relative luminance of the contrast ratio (WCAG's formula).
double Luminance(const Vec3& srgb) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(srgb.r) + 0.7152 * linear(srgb.g) + 0.0722 * linear(srgb.b);
}
double Contrast(const Vec3& a, const Vec3& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Vec3 Hex(const std::string& text) {
    auto byte = [&](size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {byte(1), byte(3), byte(5)};
}
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(std::string(RS_ASSETS_DIR) + "/" + path);
    return nlohmann::json::parse(in);
}
// The first value of `key` anywhere in `j` (depth first).
const nlohmann::json* FindKey(const nlohmann::json& j, const std::string& key) {
    if (j.is_object()) {
        if (j.contains(key))
            return &j[key];
        for (const auto& item : j.items())
            if (const nlohmann::json* found = FindKey(item.value(), key))
                return found;
    } else if (j.is_array()) {
        for (const auto& item : j)
            if (const nlohmann::json* found = FindKey(item, key))
                return found;
    }
    return nullptr;
}

// What must read on every theme's ground (its texture's mean colour times the material's colour) with
// a contrast ratio of 3:1 at least: the rims of the damage numbers and of the level's earnings
// ("+300"), the joystick knob's edge, and a hit's sparks. Their fill colours (white, yellow) stay as they
// are: the rims carry them on snow and sand.
TEST(ThemeContrast, RimsReadOnEveryThemesGround) {
    const std::vector<std::pair<std::string, Vec3>> marks = {
        {"damage numbers",
         Hex(FindKey(ReadJson("templates/fx/DamageNumbers.json"), "outlineColor")->get<std::string>())},
        {"joystick knob",
         Hex(FindKey(ReadJson("templates/ui/joystick.json")["children"][1]["children"], "color")
                 ->get<std::string>())},
    };
    // The earnings label, found by name on the battle canvas.
    std::function<const nlohmann::json*(const nlohmann::json&)> earned = [&](const nlohmann::json& o) {
        if (o.value("name", "") == "Earned")
            return &o;
        if (o.contains("children"))
            for (const auto& child : o["children"])
                if (const nlohmann::json* found = earned(child))
                    return found;
        return static_cast<const nlohmann::json*>(nullptr);
    };
    const nlohmann::json canvas = ReadJson("templates/ui/BattleCanvas.json");
    const nlohmann::json* label = earned(canvas);
    ASSERT_NE(label, nullptr);
    std::vector<std::pair<std::string, Vec3>> all = marks;
    all.emplace_back("earnings", Hex(FindKey(*label, "outlineColor")->get<std::string>()));
    const nlohmann::json bullet = ReadJson("templates/weapons/Bullet.json");
    const nlohmann::json sparkColours = *FindKey(bullet["children"], "startColor");
    ASSERT_EQ(sparkColours.size(), 2u);
    for (const char* theme : {"meadow", "desert", "snow", "city"}) {
        const nlohmann::json material = ReadJson(std::string("materials/ground_") + theme + ".json");
        const std::string texture = material["texture"].get<std::string>().substr(3); // "../textures/…"
        const auto image = Image::Load(std::string(RS_ASSETS_DIR) + "/" + texture);
        ASSERT_TRUE(image) << texture;
        Vec3 mean{0.0f};
        for (size_t i = 0; i + 3 < image->pixels.size(); i += 4)
            mean += Vec3{image->pixels[i], image->pixels[i + 1], image->pixels[i + 2]} / 255.0f;
        mean /= static_cast<float>(image->pixels.size() / 4);
        const Vec3 ground = mean * Hex(material["color"].get<std::string>());
        for (const auto& [what, colour] : all)
            EXPECT_GE(Contrast(colour, ground), 3.0) << what << " on " << theme;
        // A hit's sparks are shaded from a pale flash to a dark ember: on every ground one end of
        // them reads (the dark ones on snow and sand, the pale ones on grass and asphalt).
        double sparks = 0.0;
        for (const auto& end : sparkColours)
            sparks = std::max(sparks, Contrast(Hex(end.get<std::string>()), ground));
        EXPECT_GE(sparks, 3.0) << "hit sparks on " << theme;
        // The bare fills did not: white on snow, yellow on sand (what the rims are for).
        if (std::string(theme) == "snow") {
            EXPECT_LT(Contrast(Vec3{1.0f}, ground), 3.0);
        }
    }
}

} // namespace
} // namespace rs::test
