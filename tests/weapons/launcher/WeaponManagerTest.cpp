/*
 * Checks the rocket launcher a fighter carries: arming it, the cooldown, volleys split into
 * bunches, recoil, auto-aim and the ammo pickup. The tests load a Carrier() scene and run one
 * frame before they touch the launcher. Most then add rockets, set the cooldown timer by hand and
 * call Fire(), which only starts a volley; the bombs and the turn towards a target are looked for
 * after later frames.
 */
#include "weapons/launcher/WeaponManager.h"

#include "LauncherFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/LoadContext.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/launcher/RocketAmmoPickup.h"

#include <set>
#include <vector>

namespace rs::test {
namespace {

class WeaponManagerTest : public LauncherFixture {
protected:
    // A fighter carrying the launcher at the origin, facing +z.
    static std::string Carrier(const std::string& tag = "Player", const std::string& launcherFields = "") {
        // Entry n - 1 of the list is the template for a bunch of n rockets. It ends at five, which
        // the missing-template test relies on.
        std::string bunches;
        for (int n = 1; n <= 5; ++n) {
            bunches += std::string(n > 1 ? "," : "") + R"({"template": "templates/bombs/BunchOfRockets_)" +
                       std::to_string(n) + R"(.json"})";
        }
        // `launcherFields` is pasted straight after the bunch list, inside the WeaponManager
        // component, so it must be empty or begin with a comma.
        return Fighter("Carrier", tag, "[0, 0, 0]",
                       R"(, "components": [{"type": "WeaponManager", "maxRocketShootRecoilForce": 1,
                             "rocketShootSpawnPivot": {"object": "Carrier/Muzzle"}, "aimMask": 4294967295,
                             "bunchOfRocketsPrefabs": [)" +
                           bunches + "]" + launcherFields + R"(}],
                           "children": [{"name": "Muzzle", "position": [0, 1, 1.5]},
                             {"name": "Rocket", "position": [0, 1.6, 0], "children": [
                               {"name": "LeftPoint", "position": [-0.4, 0, 0]},
                               {"name": "RightPoint", "position": [0.4, 0, 0]}]}])");
    }
    WeaponManager& Launcher() { return *t.Get<WeaponManager>("Carrier"); }
    // Loads the launcher model outside any scene load, so the context has to be filled in here.
    // The result is the template itself, not an object placed in the scene.
    const GameObject* LauncherTemplate() {
        LoadContext ctx;
        ctx.file = "WeaponManagerTest";
        ctx.world = &t.world();
        ctx.templates = &t.engine().templates();
        return t.engine().templates().Load("templates/bombs/RocketLauncher.json", ctx);
    }
    // Arms the carrier's launcher with `rockets` (launcher models from the shipped template, or none),
    // makes it ready and asks for a volley.
    WeaponManager& ArmAndFire(int rockets, bool withLaunchers = true) {
        // Setting the timer to the full cooldown makes the launcher ready without waiting frames.
        // Passing nullptr gives it ammo but no launcher entries.
        WeaponManager& w = Launcher();
        w.AddRockets(rockets, withLaunchers ? LauncherTemplate() : nullptr);
        w.cooldownTimer = w.shootCooldown;
        w.Fire();
        return w;
    }
    // A set of addresses, so that a test can tell newly spawned bombs from those it has already
    // met.
    std::set<const Bomb*> Bombs() {
        std::set<const Bomb*> all;
        for (const Bomb* b : t.world().FindObjectsOfType<Bomb>()) {
            all.insert(b);
        }
        return all;
    }
};

TEST_F(WeaponManagerTest, CreationFindsItsPartsAndHidesTheLauncherModel) {
    ASSERT_TRUE(Load(Carrier()));
    t.Frame();
    WeaponManager& w = Launcher();
    EXPECT_EQ(w.baseCharacter(), t.Get<BaseCharacter>("Carrier"));
    EXPECT_EQ(w.rocketWeapon(), FindAnywhere(t.world(), "Carrier/Rocket"));
    EXPECT_FALSE(w.rocketWeapon()->activeSelf());
    EXPECT_NE(w.leftSpawnPoint(), nullptr);
    EXPECT_NE(w.rightSpawnPoint(), nullptr);
    EXPECT_FALSE(w.HasAmmo());
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(WeaponManagerTest, FireNeedsAmmoAndAnEndedCooldown) {
    ASSERT_TRUE(Load(Carrier()));
    t.Frame();
    WeaponManager& w = Launcher();
    w.cooldownTimer = w.shootCooldown;
    w.Fire();
    EXPECT_FALSE(w.isShooting()); // no ammo
    w.AddRockets(2, LauncherTemplate());
    // The timer is 0.1 s short. Seven frames at 60 a second add about 0.117 s, which clears the
    // gap, while six would add just 0.1 s and leave the outcome to rounding.
    w.cooldownTimer = w.shootCooldown - 0.1f;
    w.Fire();
    EXPECT_FALSE(w.isShooting()); // still cooling down
    t.Frame(7);
    w.Fire();
    EXPECT_TRUE(w.isShooting());
    EXPECT_EQ(w.tempAmmo(), 2);
    EXPECT_EQ(w.Ammo(), 2); // firing does not use ammo up
}

TEST_F(WeaponManagerTest, TwelveRocketsLeaveInBunchesOfFiveFiveAndTwoWithOneRecoilEach) {
    ASSERT_TRUE(Load(Carrier()));
    t.Frame();
    WeaponManager& w = Launcher();
    w.AddRockets(12, LauncherTemplate());
    ASSERT_EQ(w.rocketLaunchers().size(), 12u);
    w.cooldownTimer = w.shootCooldown;
    w.Fire();

    // Taken after Fire(), so a bomb spawned within that call would not count as fresh and the
    // bunch sizes below would come out wrong.
    std::set<const Bomb*> seen = Bombs();
    std::vector<size_t> bunches;
    std::vector<float> speedAfter;
    std::vector<int> frames;
    const int32_t owner = t.Get<BaseCharacter>("Carrier")->Id();
    // With bunches due at about frames 1, 32 and 63, 90 frames leave time for the volley to end
    // and for an unwanted fourth bunch to show up.
    for (int frame = 1; frame <= 90; ++frame) {
        t.Frame();
        size_t fresh = 0;
        for (const Bomb* b : Bombs()) {
            // insert() reports true only for an address not met before, so a bomb counts in the
            // frame it appears and not again while it flies.
            if (seen.insert(b).second) {
                ++fresh;
                EXPECT_EQ(b->OwnerId(), owner);
                EXPECT_EQ(b->transform().parent(), nullptr); // flies alone
            }
        }
        if (fresh > 0) {
            bunches.push_back(fresh);
            frames.push_back(frame);
            speedAfter.push_back(t.Get<Rigidbody>("Carrier")->velocity().z);
        }
    }
    EXPECT_EQ(bunches, (std::vector<size_t>{5, 5, 2}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], 1);                   // the first bunch on the first frame after Fire
    EXPECT_NEAR(frames[1] - frames[0], 31, 1); // more than 0.5 s of frames between bunches
    ASSERT_EQ(speedAfter.size(), 3u);
    // The carrier faces +z, so recoil shows as negative z speed. It grows by 1 per bunch, the
    // configured force, whatever the size: the last bunch of two pushes as hard as a bunch of
    // five.
    EXPECT_NEAR(speedAfter[0], -1.0f, 0.05f); // one backward push per bunch
    EXPECT_NEAR(speedAfter[1], -2.0f, 0.05f);
    EXPECT_NEAR(speedAfter[2], -3.0f, 0.05f);
    EXPECT_FALSE(w.isShooting());
    EXPECT_LT(w.cooldownTimer, w.shootCooldown);
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(WeaponManagerTest, EmptyLauncherListFiresNothingButRestartsTheCooldown) {
    ASSERT_TRUE(Load(Carrier()));
    t.Frame();
    WeaponManager& w = ArmAndFire(3, false); // ammo without launcher entries
    t.Frame();
    EXPECT_FALSE(w.isShooting());
    EXPECT_LT(w.cooldownTimer, 0.1f);
    EXPECT_TRUE(Bombs().empty());
    // The ammo is still there, but the timer has just started again from near 0, so this request
    // falls within the cooldown.
    w.Fire();
    EXPECT_FALSE(w.isShooting());
}

TEST_F(WeaponManagerTest, AutoAimTurnsTowardsTheNearestTargetInTheConeUnlessABotFires) {
    for (const char* tag : {"Player", "Bot"}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(Load(Carrier(tag) + "," + Fighter("Target", "Bot", "[4, 0, 10]") + "," +
                         Fighter("Behind", "Bot", "[0, 0, -3]")));
        t.Frame();
        ArmAndFire(1);
        t.Frame();
        // The carrier itself turns, not just the launcher. Target lies at x 4, z 10, so facing it
        // gives x / z = 0.4. Behind is nearer, 3 units against about 10.8, but outside the cone,
        // so picking by distance alone would fail here.
        const Vec3 forward = t.Find("Carrier")->transform().forward();
        if (std::string(tag) == "Bot") {
            EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(forward.x / forward.z, 0.4f, 1e-3f);
        }
    }
}

// The guns' rule: a collider at the launcher's own place (here a bonus target met first, a trigger so
// that nothing pushes the carrier off it) is no target.
TEST_F(WeaponManagerTest, AutoAimSkipsATargetAtTheLaunchersOwnPlace) {
    ASSERT_TRUE(Load(Carrier() + R"(, {"name": "Here", "tag": "Mark", "position": [0, 0, 0],
                                      "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]},)" +
                     Fighter("Target", "Bot", "[4, 0, 10]")));
    t.Frame();
    ArmAndFire(1);
    t.Frame();
    // Here has no offset from the launcher and so gives no direction to turn to. The ratio 0.4
    // again means the carrier faces Target at (4, 10).
    const Vec3 forward = t.Find("Carrier")->transform().forward();
    EXPECT_NEAR(forward.x / forward.z, 0.4f, 1e-3f) << "turned to the real target";
}

TEST_F(WeaponManagerTest, MissingBunchTemplateIsAConfigurationError) {
    // Raising the bunch limit to 6 lets all six rockets leave as one bunch, which asks for a sixth
    // template while the list holds five.
    ASSERT_TRUE(Load(Carrier("Player", R"(, "maxRocketsToShootSimultaniusly": 6)")));
    t.Frame();
    ArmAndFire(6);
    t.Frame();
    EXPECT_TRUE(t.Logged("no template for 6 rockets"));
    EXPECT_TRUE(Bombs().empty());
}

TEST_F(WeaponManagerTest, RocketAmmoPickupArmsTheLauncherOnce) {
    ASSERT_TRUE(
        Load(Carrier() +
             R"(, {"template": "templates/bombs/RocketAmmo.json", "name": "Ammo", "position": [0, 0, 8]})"));
    t.Frame();
    // The pickup is 8 units ahead. At 10 units a second the carrier covers that in 0.8 s, or 48 of
    // the 60 frames below.
    t.Get<Rigidbody>("Carrier")->SetVelocity(Vec3{0.0f, 0.0f, 10.0f});
    bool heard = false;
    for (int frame = 0; frame < 60; ++frame) {
        t.Frame();
        // Asked every frame because the sound may have finished playing by the time the loop ends.
        heard = heard || AudioSystem::Get().PlayingCount("sounds/pickup.wav") > 0;
    }
    EXPECT_TRUE(heard);
    WeaponManager& w = Launcher();
    EXPECT_EQ(w.Ammo(), 4);
    // One launcher model per rocket, so this count must match the ammo.
    EXPECT_EQ(w.rocketLaunchers().size(), 4u);
    EXPECT_TRUE(w.rocketWeapon()->activeSelf());
    EXPECT_EQ(t.Find("Ammo"), nullptr);
    for (const auto& entry : w.rocketLaunchers()) {
        // The entry holds a handle, checked before the next line follows it to the launcher's
        // transform.
        ASSERT_NE(entry.first.Get(), nullptr);
        EXPECT_NE(entry.first->transform().Find(WeaponManager::kFireEffectName), nullptr);
    }
    EXPECT_TRUE(t.Errors().empty());
}

} // namespace
} // namespace rs::test
