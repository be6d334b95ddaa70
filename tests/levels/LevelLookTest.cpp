#include "LevelFixture.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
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
