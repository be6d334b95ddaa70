/*
 * Checks how much an explosion hurts and pushes what is around it, which contacts set a bomb off,
 * and how a bomb that hits nothing disappears. Scenes are JSON text joined from Tower, Fighter and
 * BombAt, and one frame runs before owners or flags are set on a bomb. The expected numbers rest
 * on the shared values the fixture restores: damage 50, radius 5 and speed 15.
 */
#include "LauncherFixture.h"
#include "battle/TowerManager.h"
#include "flow/Mark.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace rs::test {
namespace {

class BombTest : public LauncherFixture {
protected:
    // A tower with health 100 (it has no owner here: no navigation mesh to spawn one on).
    static std::string Tower(const std::string& name, const std::string& position) {
        // The box reaches 1.5 units from the tower's position, so a tower centred 6 units away
        // still has its near face at 4.5, inside a blast of radius 5. Being kinematic, the tower
        // is not moved by the push.
        return R"({"name": ")" + name + R"(", "tag": "Tower", "position": )" + position + R"(, "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [3, 2, 3]},
            {"type": "TowerManager", "isAttacking": false}],
          "children": [{"name": "Healthbar", "children": [{"name": "Slider", "components": [
            {"type": "RectTransform"}, {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100}]}]}]})";
    }
    int TowerHealth(const std::string& name) { return t.Get<TowerManager>(name)->TowerHealth(); }
    Bomb& BombNamed(const std::string& name) { return *t.Get<Bomb>(name); }
};

TEST(BombAreaDamageTest, FallsOffWithDistanceAndStaysInRange) {
    // The expected amount is damage × (1 − distance / radius), held between 0 and the full damage
    // and cut to a whole number. Distance 2 gives 50 × 0.6 = 30; 4.99 gives 0.1, cut to 0; −1
    // would give 60 and is held at 50.
    struct Case {
        float distance;
        int amount;
    };
    // D 50, R 5; a tower counts 3 units nearer.
    const Case cases[] = {
        {2.0f, 30},
        {0.0f, 50},
        {4.99f, 0},
        {5.0f, 0},
        {7.0f, 0},
        {-1.0f, 50},
        {6.0f - Bomb::kTowerDistanceBonus, 20},
        {8.0f - Bomb::kTowerDistanceBonus, 0},
        {0.0f - Bomb::kTowerDistanceBonus, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bomb::AreaDamage(c.distance, 5.0f, 50), c.amount) << "distance " << c.distance;
    }
    // Distance / radius has no finite value here, so the falloff formula cannot be used.
    EXPECT_EQ(Bomb::AreaDamage(1.0f, 0.0f, 50), 0); // a radius of 0 damages nothing
    EXPECT_EQ(Bomb::AreaDamage(1.0f, 4.0f, 7), 5);  // 5.25 truncated
}

TEST_F(BombTest, ExplosionDamagesBotsAndTowersByDistanceButNeverItsOwner) {
    // Distances from the bomb decide the results: Bot and Member at 2, Owner at 1, Outside at 12,
    // and the towers at 6 and 8.
    ASSERT_TRUE(Load(Tower("Near", "[6, 0, 0]") + "," + Tower("Far", "[0, 0, -8]") + "," +
                     Fighter("Bot", "Bot", "[0, 0, 2]") + "," + Fighter("Member", "Player", "[-2, 0, 0]") +
                     "," + Fighter("Outside", "Bot", "[0, 0, 12]") + "," +
                     Fighter("Owner", "Bot", "[0, 0, -1]") + "," + BombAt("Bomb", "[0, 0, 0]")));
    t.Frame();
    Bomb& bomb = BombNamed("Bomb");
    // Must come before Explode, which uses the id to pass over the owner. At distance 1 the owner
    // would otherwise lose 40.
    bomb.SetOwnerId(t.Get<BaseCharacter>("Owner")->Id());
    bomb.Explode();

    EXPECT_EQ(Health("Bot"), 70);
    EXPECT_EQ(Health("Member"), 100); // a squad member is hurt only by a bot's bomb
    EXPECT_EQ(Health("Outside"), 100);
    EXPECT_EQ(Health("Owner"), 100);
    // The tower counts as 6 − 3 = 3 units away, so it loses 50 × 0.4 = 20. The far one counts as 5
    // away, the very edge, and loses nothing.
    EXPECT_EQ(TowerHealth("Near"), 80);
    EXPECT_EQ(TowerHealth("Far"), 100);

    // The pushes are read from the velocities after a physics step has run.
    t.PhysicsSteps(1);
    EXPECT_GT(glm::length(t.Get<Rigidbody>("Bot")->velocity()), 0.1f);
    EXPECT_GT(glm::length(t.Get<Rigidbody>("Member")->velocity()), 0.1f); // pushed, not hurt
    EXPECT_NEAR(glm::length(t.Get<Rigidbody>("Owner")->velocity()), 0.0f, 1e-4f);

    EXPECT_TRUE(bomb.explosed());
    EXPECT_TRUE(t.Find("Bomb/Explosion")->activeSelf());
    EXPECT_FALSE(t.Find("Bomb/Body")->activeSelf());
    // With its collider off, the exploded bomb can touch nothing more while its effect plays.
    EXPECT_FALSE(t.Get<Collider>("Bomb")->enabled());
    bomb.Explode(); // a second call changes nothing
    EXPECT_EQ(Health("Bot"), 70);

    // 70 frames are about 1.17 s, enough for the effect to end and the bomb to be removed.
    t.Frame(70); // the explosion effect lasts 0.9 s
    EXPECT_EQ(t.Find("Bomb"), nullptr);
}

TEST_F(BombTest, BotsBombHurtsSquadMembersAndTouchingTowerTakesFullDamage) {
    ASSERT_TRUE(Load(Tower("Tower", "[0, 0, 0.5]") + "," + Fighter("Member", "Player", "[2, 0, 0]") + "," +
                     BombAt("Bomb", "[0, 0, 0]")));
    t.Frame();
    // This flag opens squad members to damage: at distance 2 the member loses 30. The tower's
    // distance becomes 0.5 − 3 = −2.5, which is held at the full 50.
    BombNamed("Bomb").botIsOnwer = true;
    BombNamed("Bomb").Explode();
    EXPECT_EQ(Health("Member"), 70);
    EXPECT_EQ(TowerHealth("Tower"), 50);
}

TEST_F(BombTest, ExplosionRemovesBonusTargetsWithoutRigidBody) {
    // Both targets lie 1 unit from the bomb, well within its radius, so distance does not explain
    // why only one is removed.
    ASSERT_TRUE(Load(R"({"name": "Target", "tag": "Mark", "position": [1, 0, 0], "components": [
                         {"type": "BoxCollider"}, {"type": "Mark", "giveRewardOnDestroy": false}]},
                       {"name": "Heavy", "tag": "Mark", "position": [-1, 0, 0], "components": [
                         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}, {"type": "Mark"}]},)" +
                     BombAt("Bomb", "[0, 0, 0]")));
    t.Frame();
    BombNamed("Bomb").Explode();
    // A frame passes before the lookup so that the removal has taken effect.
    t.Frame();
    EXPECT_EQ(t.Find("Target"), nullptr);
    EXPECT_NE(t.Find("Heavy"), nullptr);
}

TEST_F(BombTest, FighterTagWithoutFighterIsPushedOnlyWithAWarning) {
    // The tag alone marks this body as a fighter. The missing component must lead to a warning,
    // and the push along +x must still happen.
    ASSERT_TRUE(Load(R"({"name": "Dummy", "tag": "Bot", "position": [2, 0, 0], "components": [
                         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},)" +
                     BombAt("Bomb", "[0, 0, 0]")));
    t.Frame();
    BombNamed("Bomb").Explode();
    t.PhysicsSteps(1);
    EXPECT_TRUE(t.Logged("has no BaseCharacter"));
    EXPECT_GT(t.Get<Rigidbody>("Dummy")->velocity().x, 0.1f);
}

TEST_F(BombTest, ContactRules) {
    struct Case {
        const char* what;
        std::string obstacle; // placed 1.5 units ahead of a bomb flying along +z
        bool explodes;
    };
    const Case cases[] = {
        {"squad member", Fighter("Obstacle", "Player", "[0, -1, 1.5]"), false},
        {"ammo pickup",
         R"({"template": "templates/bombs/RocketAmmo.json", "name": "Obstacle", "position": [0, -0.5, 1.5]})",
         false},
        {"wall",
         R"({"name": "Obstacle", "position": [0, 0, 1.5], "components": [{"type": "BoxCollider", "size": [4, 4, 0.4]}]})",
         true},
        {"bot", Fighter("Obstacle", "Bot", "[0, -1, 1.5]"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c.obstacle + "," + BombAt("Bomb", "[0, 0, 0]")));
        // Even an exploded bomb is still there to be asked, because 0.2 s is shorter than its 0.9
        // s effect.
        t.Frame(12); // 0.2 s: 3 units of flight
        Bomb* bomb = t.Get<Bomb>("Bomb");
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->explosed(), c.explodes);
        if (!c.explodes) {
            // Lying beyond 2.5 means that the bomb went past the obstacle at 1.5 and was not
            // stopped by it.
            EXPECT_GT(t.Find("Bomb")->transform().position().z, 2.5f);
        }
    }
}

TEST_F(BombTest, BombsOfOneOwnerNeverSetEachOtherOff) {
    for (const bool sameOwner : {true, false}) {
        SCOPED_TRACE(sameOwner ? "same owner" : "different owners");
        // The second bomb is turned by 180°, so the two close in by 2 × 15 / 60 = 0.5 units a
        // frame, and six frames are enough to cover the 1.2 between them.
        ASSERT_TRUE(Load(BombAt("A", "[0, 0, 0]") + "," + BombAt("B", "[0, 0, 1.2]", "[0, 180, 0]")));
        t.Frame();
        // The ids have to be in place before the bombs meet, since the contact compares them.
        BombNamed("A").SetOwnerId(7);
        BombNamed("B").SetOwnerId(sameOwner ? 7 : 8);
        t.Frame(6);
        EXPECT_EQ(BombNamed("A").explosed(), !sameOwner);
        EXPECT_EQ(BombNamed("B").explosed(), !sameOwner);
    }
}

TEST_F(BombTest, FlyingBombTimesOutWithoutExploding) {
    ASSERT_TRUE(Load(BombAt("Bomb", "[0, 0, 0]", "[0, 90, 0]")));
    t.Frame();
    const Bomb& bomb = BombNamed("Bomb");
    EXPECT_NEAR(bomb.destroyDelayVFX(), 0.9f, 1e-6f);
    t.Frame(30); // 0.5 s along +x at 15 units per second
    // Measured against the bomb's own timer, so the check does not depend on how many frames it
    // has really flown.
    EXPECT_NEAR(t.Find("Bomb")->transform().position().x, 15.0f * bomb.timer(), 1e-3f);
    EXPECT_NEAR(t.Find("Bomb")->transform().position().z, 0.0f, 1e-4f);
    // This makes 101 frames since loading, about 1.7 s, by which time the bomb must be gone.
    t.Frame(70);
    EXPECT_EQ(t.Find("Bomb"), nullptr);
}

TEST_F(BombTest, WillGetInNamesTheFirstBodyAhead) {
    // Both fighters stand on the bomb's line of flight, so the nearer one hides the other, and
    // only its id may be confirmed.
    ASSERT_TRUE(Load(Fighter("Near", "Bot", "[0, -1, 5]") + "," + Fighter("Behind", "Bot", "[0, -1, 10]") +
                     "," + BombAt("Bomb", "[0, 0, 0]")));
    t.Frame();
    const Bomb& bomb = BombNamed("Bomb");
    EXPECT_TRUE(bomb.WillGetIn(t.Find("Near")->GetInstanceID()));
    EXPECT_FALSE(bomb.WillGetIn(t.Find("Behind")->GetInstanceID()));
}

} // namespace
} // namespace rs::test
