/*
 * Checks the arrows at the screen border that point to bots and towers out of view. The fixture
 * loads a small level with a camera, an arrow canvas, two towers and a movable target; a test
 * registers targets with the manager, runs a frame and reads the arrows' position, rotation and
 * colour. Positions are in canvas units, where the 720 × 1280 screen has a margin of 25. Arrows
 * are placed during a frame, so a moved target or a resized screen shows up after the next one.
 */
#include "flow/IndicatorManager.h"

#include "FlowScenes.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiImage.h"
#include "team/BaseCharacter.h"

#include <algorithm>
#include <vector>

namespace rs::test {
namespace {

// The body of scene 1's object list. The towers differ in position and in the owner they name,
// tagged Player or Bot, and the colour test relies on that owner. They are inactive, so they are
// looked up by path.
const std::string kArrowLevel = R"(
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Arrows", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
        {"type": "IndicatorManager", "arrowsParentObj": {"object": "Arrows"},
         "enemyArrow": {"template": "templates/flow/BotArrow.json"},
         "towerArrow": {"template": "templates/flow/TowerArrow.json"},
         "playerTowerColorIndicator": "#0000FF", "EnemyTowerColorIndicator": "#FF0000"}]},
    {"name": "Owners", "active": false, "children": [
        {"name": "PlayerOwner", "tag": "Player"}, {"name": "BotOwner", "tag": "Bot"}]},
    {"name": "PlayerTower", "active": false, "tag": "Tower", "position": [100, 0, 10],
     "components": [{"type": "TowerManager", "ownerPrefab": {"object": "Owners/PlayerOwner"}}]},
    {"name": "EnemyTower", "active": false, "tag": "Tower", "position": [0, 0, 30],
     "components": [{"type": "TowerManager", "ownerPrefab": {"object": "Owners/BotOwner"}}]},
    {"name": "Target", "position": [0, 0, 10]})";

class IndicatorManagerTest : public FlowScenes {
protected:
    // The screen size is shared by the whole process, so a test that enlarges it must not pass its
    // size on to the next.
    ~IndicatorManagerTest() override { Screen::SetSize(720, 1280); }
    void StartLevel(int width = 720, int height = 1280) {
        Start(2, {{1, kArrowLevel}});
        // The size is set before the level loads, so the manager meets it from its first frame.
        Screen::SetSize(width, height);
        Load(1);
        t().Frame();
        manager = IndicatorManager::instance();
        target = t().Find("Target");
    }
    // The index must be below ArrowCount(). The reference ends with the arrow, so fetch it again
    // after a removal.
    RectTransform& Arrow(size_t i) { return *manager->arrows()[i].transform.Get(); }
    void Place(const Vec3& p) {
        target->transform().SetPosition(p);
        t().Frame();
    }

    IndicatorManager* manager = nullptr;
    GameObject* target = nullptr;
};

TEST_F(IndicatorManagerTest, ScreenFactorsFollowTheScreenHeight) {
    StartLevel(1080, 1920);
    EXPECT_EQ(manager->screenCenter(), Vec3(540, 960, 0));
    // 1920 / 1280 gives 1.5, and the margin of 25 grows with it to 37.5 pixels.
    EXPECT_NEAR(manager->screenResFactor().x, 1.5f, 1e-5f);
    EXPECT_NEAR(manager->screenResFactor().y, 1.5f, 1e-5f);
    EXPECT_NEAR(manager->borderOffsetXY().x, 37.5f, 1e-4f);
    EXPECT_NEAR(manager->borderOffsetXY().y, 37.5f, 1e-4f);
}

TEST_F(IndicatorManagerTest, BotArrowsPointFromTheCentreAndSitOnTheMargin) {
    StartLevel();
    manager->AddIndicator(*target, Indicators::Bot);
    ASSERT_EQ(manager->ArrowCount(), 1u);
    Place({0, 0, 10}); // straight ahead: on screen, hidden
    EXPECT_FALSE(Arrow(0).gameObject().activeSelf());
    struct Case {
        Vec3 position;
        float angle;
        Vec2 anchored;
    };
    // Angles run counter-clockwise from straight up, so right is 270 and left is 90. The far
    // margins are 720 - 25 = 695 and 1280 - 25 = 1255.
    const Case cases[] = {{{100, 0, 10}, 270.0f, {695, 640}},
                          {{-100, 0, 10}, 90.0f, {25, 640}},
                          {{0, -100, 10}, 180.0f, {360, 25}},
                          {{0, 100, 10}, 0.0f, {360, 1255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Place(c.position);
        EXPECT_TRUE(Arrow(0).gameObject().activeSelf());
        // The depth (10) takes part in the direction, so vertical cases are a few hundredths off.
        const float angle = math::Repeat(Arrow(0).rotation() + 1.0f, 360.0f) - 1.0f;
        // Shifting by one degree around the wrap keeps an angle just under 360 comparable with 0:
        // 359.97 becomes 360.97, wraps to 0.97 and ends as -0.03.
        EXPECT_NEAR(angle, c.angle, 0.1f);
        EXPECT_NEAR(Arrow(0).anchoredPosition().x, c.anchored.x, 0.01f);
        EXPECT_NEAR(Arrow(0).anchoredPosition().y, c.anchored.y, 0.01f);
    }
    // With no depth in either point the direction is exactly horizontal, so the angles need no
    // tolerance beyond float rounding.
    EXPECT_FLOAT_EQ(IndicatorManager::ArrowAngle({700, 640, 0}, {360, 640, 0}), 270.0f);
    EXPECT_FLOAT_EQ(IndicatorManager::ArrowAngle({0, 640, 0}, {360, 640, 0}), 90.0f);
}

TEST_F(IndicatorManagerTest, ArrowsOnOneEdgeSpreadAndFollowAResizedScreen) {
    StartLevel();
    std::vector<GameObject*> targets{target};
    for (int i = 0; i < 2; ++i)
        targets.push_back(t().world().Instantiate(*target));
    for (GameObject* each : targets) {
        each->transform().SetPosition({100, 0, 10}); // all straight to the right: one spot
        manager->AddIndicator(*each, Indicators::Bot);
    }
    t().Frame();
    std::vector<float> ys;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(Arrow(i).anchoredPosition().x, 695.0f, 0.01f);
        ys.push_back(Arrow(i).anchoredPosition().y);
    }
    // Which target gets which place along the edge is left open, so the heights are sorted before
    // the gaps are measured.
    std::sort(ys.begin(), ys.end());
    // Side by side, room for a turned arrow (1.5 × 44 units) apart, around the spot they share.
    EXPECT_NEAR(ys[1] - ys[0], 66.0f, 0.01f);
    EXPECT_NEAR(ys[2] - ys[1], 66.0f, 0.01f);
    EXPECT_GE(ys[0], 25.0f);

    // The window grows: the factors follow at the next frame, and the arrows keep to the new margin.
    Screen::SetSize(1080, 1920);
    t().Frame();
    EXPECT_NEAR(manager->screenResFactor().x, 1.5f, 1e-5f);
    EXPECT_NEAR(manager->borderOffsetXY().x, 37.5f, 1e-4f);
    EXPECT_EQ(manager->screenCenter(), Vec3(540, 960, 0));
    // The margin is taken off in pixels and the result turned back into canvas units: 1042.5 / 1.5
    // = 695, the same place as on the small screen.
    EXPECT_NEAR(Arrow(0).anchoredPosition().x, (1080.0f - 37.5f) / 1.5f, 0.01f);
}

TEST_F(IndicatorManagerTest, TargetsBehindTheCameraAreMirrored) {
    StartLevel();
    manager->AddIndicator(*target, Indicators::Bot);
    Place({0, 0, -10}); // behind, projecting inside the screen: hidden
    EXPECT_FALSE(Arrow(0).gameObject().activeSelf());
    Place({100, 0, -10});
    const Vec3 p = Camera::main()->WorldToScreenPoint(target->transform().position());
    // The target has to project outside the screen sideways, or its arrow would be hidden as in
    // the case above and the mirroring could not be seen.
    ASSERT_TRUE(p.x < 0.0f || p.x > 720.0f);
    EXPECT_TRUE(Arrow(0).gameObject().activeSelf());
    // Drawn at the border opposite to the raw projection.
    EXPECT_NEAR(Arrow(0).anchoredPosition().x, p.x < 0.0f ? 695.0f : 25.0f, 0.01f);
}

TEST_F(IndicatorManagerTest, TowerArrowsAreColouredBySideAndNeverTurn) {
    StartLevel();
    GameObject& player = *FindAnywhere(t().world(), "PlayerTower");
    GameObject& enemy = *FindAnywhere(t().world(), "EnemyTower");
    manager->AddIndicator(player, Indicators::Tower);
    manager->AddIndicator(enemy, Indicators::Tower);
    auto colour = [&](size_t i) {
        return Arrow(i).transform().Find("Background")->gameObject().GetComponent<UiImage>()->color;
    };
    // No frame has run since the indicators were added, so the colour must be set on adding.
    EXPECT_EQ(colour(0), Vec4(0, 0, 1, 1));
    EXPECT_EQ(colour(1), Vec4(1, 0, 0, 1));
    t().Frame();
    EXPECT_TRUE(Arrow(0).gameObject().activeSelf()); // off screen to the right
    // A bot arrow for the same position would stand at 270 degrees.
    EXPECT_EQ(Arrow(0).rotation(), 0.0f);
    EXPECT_EQ(Arrow(0).transform().parent(), &t().Find("Arrows")->transform());
}

TEST_F(IndicatorManagerTest, RemovalTakesTheFirstArrowOfATarget) {
    StartLevel();
    manager->AddIndicator(*target, Indicators::Bot);
    manager->AddIndicator(*target, Indicators::Bot);
    manager->RemoveIndicator(t().Find("Main Camera")->transform()); // not registered: nothing
    EXPECT_EQ(manager->ArrowCount(), 2u);
    // These references turn null once their object is destroyed, which tells a destroyed arrow
    // from one merely dropped from the list. The frame below lets the destruction finish.
    Ref<GameObject> first = &Arrow(0).gameObject();
    Ref<GameObject> second = &Arrow(1).gameObject();
    manager->RemoveIndicator(*target);
    EXPECT_EQ(manager->ArrowCount(), 1u);
    t().Frame();
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(second, nullptr);
    BaseCharacter::onRemoveIndicator.Invoke(target->transform()); // a fighter's death sequence
    EXPECT_EQ(manager->ArrowCount(), 0u);
}

TEST_F(IndicatorManagerTest, ATargetDestroyedWithoutRemovalLosesItsArrow) {
    StartLevel();
    manager->AddIndicator(*target, Indicators::Bot);
    Ref<GameObject> arrow = &Arrow(0).gameObject();
    // The manager is not told, so it has to notice by itself that the target is gone.
    t().world().Destroy(target);
    t().Frame(2);
    EXPECT_EQ(manager->ArrowCount(), 0u);
    EXPECT_EQ(arrow, nullptr);
}

TEST_F(IndicatorManagerTest, AnUnknownKindOrMissingTemplateMakesNoArrow) {
    StartLevel();
    manager->AddIndicator(*target, static_cast<Indicators>(7));
    manager->enemyArrow = nullptr;
    manager->AddIndicator(*target, Indicators::Bot);
    EXPECT_EQ(manager->ArrowCount(), 0u);
    // One error for the unknown kind and one for the missing template. The count covers the log
    // since the engine was built, so the level itself must load without errors too.
    EXPECT_EQ(t().Errors().size(), 2u);
}

} // namespace
} // namespace rs::test
