// Every battle level holds its fighters: the squad is steered into every side and every corner of
// the field, and no fighter (the steered squad object, every squad member, every recruit, every bot)
// ever stands off the walkable field, the navigation mesh that the fences, walls, rails, crates and
// the field's edge bound. The squad slides along what it is steered into: it reaches the field's
// far end, and a stick held towards a wall at a slant still carries it along that wall.

#include "LevelFixture.h"
#include "battle/TowerKeeper.h"
#include "flow/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "team/BaseCharacter.h"
#include "team/TeamController.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::test {
namespace {

// How far a fighter's centre may stand from the field: the physics step pushes apart fighters that
// crowd together, and a hit knocks a bot back, into the strip that the field keeps clear along
// walls, obstacles and its edge (the agent radius rounded up to whole cells, 0.44 m); the next move
// brings a fighter back. The walls themselves are checked apart, below.
constexpr float kTolerance = 0.44f;
// A fighter's body (radius 0.4 m) may touch a wall, and a squad pressed into a wall or a corner
// squeezes its outer fighters a little into it (the physics step pushes crowded fighters apart), but
// none sinks in deeper than this (a recruit was once seen 0.72 m into a crate).
constexpr float kBodyRadius = 0.4f;
constexpr float kSinkAllowed = 0.2f;
constexpr Vec2 kStickCentre{360.0f, 500.0f};
constexpr float kStickReach = 100.0f; // pixels: well past the joystick's radius

class LevelWalls : public LevelParamFixture {
protected:
    void SetUp() override {
        LevelParamFixture::SetUp();
        const int index = t.engine().SceneIndex(GetParam());
        ASSERT_GT(index, 0) << GetParam() << " is not in the build list";
        ASSERT_TRUE(t.engine().LoadSceneNow(index));
        t.Frame();
        ASSERT_NE(NavMesh::Current(), nullptr) << GetParam() << " has no navigation mesh";
        team_ = t.Get<TeamController>("PlayerTeam");
        ASSERT_NE(team_, nullptr);
        walls_ = static_cast<uint32_t>(t.engine().project().LayerMask({"Default", "Props"}));
    }

    // The horizontal distance from `p` to the nearest point of the field below or above it.
    static float OffField(const Vec3& p) {
        Vec3 nearest{0.0f};
        if (NavMesh::Current()->FindNearestPoly(p, Vec3{2.0f, 3.0f, 2.0f}, &nearest) == 0) {
            return INFINITY;
        }
        return std::hypot(nearest.x - p.x, nearest.z - p.z);
    }

    // Every fighter of the scene and the squad's own object, each with how far off the field it stands.
    void ExpectAllOnField(const std::string& during) {
        for (BaseCharacter* fighter : t.world().FindObjectsOfType<BaseCharacter>()) {
            // A player tower's keeper stands where its tower puts it (Level_04's on a watch post).
            if (fighter->IsDead() || dynamic_cast<TowerKeeper*>(fighter) != nullptr) {
                continue;
            }
            Check(fighter->gameObject(), during);
        }
        Check(team_->gameObject(), during);
    }

    void Check(const GameObject& object, const std::string& during) {
        if (reported_ >= 5) {
            return;
        }
        const Vec3 p = object.transform().position();
        const std::string where = GetParam() + ", " + during + ": \"" + object.Path() + "\" at (" +
                                  std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                                  std::to_string(p.z) + ")";
        if (const float off = OffField(p); off > kTolerance) {
            ++reported_;
            ADD_FAILURE() << where << " stands " << off << " m off the walkable field";
        }
        if (&object == &team_->gameObject()) {
            return; // the squad's centre has no body
        }
        // The lower half of the body, where fences, rails and crates stand.
        const Vec3 knee = p + Vec3{0.0f, 0.5f, 0.0f};
        for (Collider* c : Physics::OverlapSphere(knee, kBodyRadius - kSinkAllowed, walls_, false)) {
            if (!c->transform().IsChildOf(object.transform())) {
                ++reported_;
                ADD_FAILURE() << where << " stands inside \"" << c->gameObject().Path() << "\"";
                break;
            }
        }
    }

    // Holds the stick towards screen direction (dx, dy) until the squad has stopped against what it
    // was steered into (it moved less than 5 cm in the last second) or `seconds` have passed.
    void Steer(float dx, float dy, const std::string& leg, float seconds) {
        Input::PointerDown(kStickCentre);
        t.Frame();
        const Vec2 held = kStickCentre + glm::normalize(Vec2{dx, dy}) * kStickReach;
        Vec3 secondAgo = team_->transform().position();
        for (int frame = 1; frame <= static_cast<int>(seconds * 60.0f); ++frame) {
            if (team_->GameOver()) {
                Revive();
                if (team_->GameOver()) {
                    break; // won, or a defeat that offers no continue
                }
                Input::PointerDown(kStickCentre);
                t.Frame();
            }
            Input::PointerMove(held);
            t.Frame();
            ExpectAllOnField(leg);
            if (frame % 60 == 0) {
                const Vec3 now = team_->transform().position();
                if (glm::distance(now, secondAgo) < 0.05f) {
                    break;
                }
                secondAgo = now;
            }
        }
        Input::PointerUp(held);
        t.Frame();
    }

    // Continues after a defeat of the squad, as the defeat screen's continue does.
    void Revive() {
        if (UIManager* screens = UIManager::instance()) {
            screens->ContinueGame();
            t.Frame();
        }
    }

    TeamController* team_ = nullptr;
    uint32_t walls_ = 0;
    int reported_ = 0;
};

// Bots and towers fight on as usual; a squad that falls is revived from the grid where it stands,
// as a player's continue does, so that every side gets its turn.
TEST_P(LevelWalls, NoFighterLeavesTheField) {
    ExpectAllOnField("at the start");
    const Vec3 start = team_->transform().position();
    const float faster = 15.0f; // steering speed (the levels' own is 5): the legs take a third as long
    team_->maxSpeed = faster;
    struct Leg {
        float dx, dy;
        const char* name;
    };
    // The issue's own path first (right, then up-right into the far corner), then every side and
    // corner: along the right side down, the back, the left side up, the front, and each diagonal.
    const Leg legs[] = {{1, 0, "right"},         {3, 4, "up-right"},    {0, -1, "down"},
                        {-1, 0, "left"},         {0, 1, "up"},          {1, 0, "right at the front"},
                        {-1, -1, "down-left"},   {1, -1, "down-right"}, {-1, 1, "up-left"},
                        {1, 1, "up-right again"}};
    float farthest = start.z;
    for (const Leg& leg : legs) {
        Steer(leg.dx, leg.dy, std::string("steered ") + leg.name, 40.0f);
        farthest = std::max(farthest, team_->transform().position().z);
    }
    // Sliding along the walls took the squad up the field (it is not stuck at the first wall).
    EXPECT_GT(farthest, start.z + 20.0f) << GetParam() << ": the squad never got up the field";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelWalls, ::testing::ValuesIn(BattleLevels()), LevelCaseName);

} // namespace
} // namespace rs::test
