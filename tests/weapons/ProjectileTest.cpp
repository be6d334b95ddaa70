/*
 * Sends projectiles and rockets at fighters, walls and tagged objects and checks who is hurt or
 * pushed and when the projectile goes away. Scenes are joined from JSON pieces, usually a camera,
 * a shooter "S" and a target "T". Shots arise in two ways: a weapon's Fire, whose finished shots
 * wait as spares of their template, and Spawn, whose hand-made copies are destroyed when done.
 * This decides whether a Ref to a finished shot is empty or still points to a switched-off object.
 * The frame counts follow from 60 frames a second, a projectile speed of 30 units a second and a
 * lifetime of 1.5 s.
 */
#include "WeaponsFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Missle.h"

#include <vector>

namespace rs {
namespace {

using test::WeaponsFixture;

// Adds hand-made projectiles and readings of effects and camera shake to the weapons fixture.
// Shake() dereferences the camera's component unchecked, so a scene that uses it must include
// kCamera.
class ProjectileTest : public WeaponsFixture {
protected:
    static constexpr const char* kCamera =
        R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraShake"}]})";

    // A copy of `tpl` made the way guns and towers make them, with `owner` (may be null).
    BaseAmmo& Spawn(GameObject& tpl, const Vec3& position, const Vec3& towards, BaseCharacter* owner) {
        // Switching the template off first makes the copy start inactive, so its owner is set
        // before it becomes active and can touch anything. The template is switched on again for
        // the next copy. `towards` must differ from `position`, since the look rotation needs a
        // direction.
        tpl.SetActive(false);
        GameObject* copy = t.world().Instantiate(tpl, position, math::LookRotation(towards - position));
        tpl.SetActive(true);
        copy->GetComponent<BaseAmmo>()->SetOwner(owner);
        copy->SetActive(true);
        return *copy->GetComponent<BaseAmmo>();
    }
    // Shown effects: active root objects of that name (a shown effect's copy waits switched off
    // for its next showing).
    int CountShown(const std::string& prefix) {
        // rfind with position 0 matches only at the start of the name, so a copy with a suffix
        // still counts. The whole && chain is the condition of the ?:, adding 1 or 0 per root;
        // null roots are skipped.
        int n = 0;
        for (GameObject* root : t.world().Roots()) {
            n += root && root->activeSelf() && root->name.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    float Shake() { return t.Get<CameraShake>("Main Camera")->shakeDuration; }
};

// Shooter "S" at the origin fires along +z at target "T" 8 units ahead.
TEST_F(ProjectileTest, PlainProjectileHitsByTagAndOwner) {
    // `health` is what the target has left out of 100, so 90 means exactly one hit of 10 and 100
    // means the shot passed through. `jelly` is the effect expected only when a bot is hit.
    struct Case {
        const char* what;
        const char* shooter; // "" = a tower's projectile without owner
        const char* target;
        bool removeShooter;
        bool ignoreForBurst;
        int health;
        bool jelly;
    };
    const Case cases[] = {
        {"squad member hits a bot", "Player", "Bot", false, false, 90, true},
        {"bot hits a squad member", "Bot", "Player", false, false, 90, false},
        {"never a mate", "Player", "Player", false, false, 100, false},
        {"never a fellow bot", "Bot", "Bot", false, false, 100, false},
        {"shooter gone: the owner check is lost", "Bot", "Bot", true, false, 90, true},
        {"a tower's projectile hurts everyone", "", "Player", false, false, 90, false},
        {"ignoreForBurst: damaged, not pushed", "Player", "Bot", false, true, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tower case still needs a fighter "S", because its gun supplies the projectile
        // template and the muzzle position.
        const std::string shooterTag = *c.shooter ? c.shooter : "Untagged";
        ASSERT_TRUE(Load(std::string(kCamera) + "," +
                         Fighter("S", shooterTag, "[0, 0, 0]", R"("Gun:GunSmall": {"cooldown": 0})") + "," +
                         Fighter("T", c.target, "[0, 0, 8]",
                                 c.ignoreForBurst ? R"("BaseCharacter": {"ignoreForBurst": true})" : "")));
        BaseWeapon& gun = *F("S").weapon;
        // x 0.35 and y 1.1 are the muzzle's own coordinates, so the shot flies parallel to +z into
        // the target.
        const Vec3 aim{0.35f, 1.1f, 8.0f};
        if (*c.shooter) {
            gun.Fire(aim);
        } else {
            Spawn(*gun.ammoPrefab, gun.AmmoSpawnPivot()->position(), aim, nullptr);
        }
        ASSERT_EQ(Projectiles().size(), 1u);
        // A Ref becomes empty once its object is destroyed, so it can be tested safely after the
        // shot has gone.
        Ref<BaseAmmo> shot = Projectiles().front();
        // The shooter goes while its shot is in the air. The shot can then no longer tell that
        // both were bots, so the fellow bot is damaged.
        if (c.removeShooter) {
            t.world().Destroy(t.Find("S"));
        }
        bool jelly = false;
        bool heard = false;
        for (int frame = 0; frame < 45; ++frame) { // 0.75 s: 22 units at 30 per second
            // The effect and the sound are over before the loop ends, so each is remembered from
            // any frame in which it was present.
            t.Frame();
            jelly = jelly || CountShown("JellyHit") > 0;
            heard = heard || AudioSystem::Get().PlayingCount("sounds/hit.wav") > 0;
        }
        EXPECT_EQ(F("T").Health(), c.health);
        EXPECT_EQ(jelly, c.jelly);
        EXPECT_EQ(heard, c.health < 100) << "a hit is heard, a pass-through is not";
        EXPECT_EQ(CountShown("JellyHit"), 0) << "the bot-hit effect goes after its duration";
        const float pushed = glm::length(t.Get<Rigidbody>("T")->velocity());
        if (c.health == 100) {
            ASSERT_TRUE(shot) << "an ignored contact lets it fly on";
            // 45 frames at 30 units a second cover 22.5 units from a muzzle at about z 0.85, well
            // past the target at 8.
            EXPECT_GT(shot->transform().position().z, 20.0f);
            EXPECT_EQ(pushed, 0.0f);
        } else {
            // A gun's shot goes back to its template's spares; a hand-made copy is destroyed.
            EXPECT_TRUE(!shot || !shot->gameObject().activeInHierarchy())
                << "removed after its hit effect (0.3 s)";
            // The flag takes away only the push; the damage was already checked above.
            if (c.ignoreForBurst) {
                EXPECT_EQ(pushed, 0.0f);
            } else {
                EXPECT_GT(pushed, 0.5f);
            }
        }
    }
}

// A gun's shot that is done (timed out, hit, or touched a wall) flies again as the next shot of the
// same template, as if new: from the muzzle, with the new owner, its lifetime and hit state reset and
// its physics body back in the world.
TEST_F(ProjectileTest, GunShotsFlyAgainFromTheTemplatesSpares) {
    // A cooldown of 0 lets the gun fire again at once. The bot ignores pushes so that it stays at
    // z 8 for the second hit, and the wall stands aside at x -6, where only the shot aimed at it
    // arrives.
    ASSERT_TRUE(Load(std::string(kCamera) + "," +
                     Fighter("S", "Player", "[0, 0, 0]", R"("Gun:GunSmall": {"cooldown": 0})") + "," +
                     Fighter("T", "Bot", "[0, 0, 8]", R"("BaseCharacter": {"ignoreForBurst": true})") + "," +
                     R"(
        {"name": "Wall", "position": [-6, 1.1, 8], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]})"));
    BaseWeapon& gun = *F("S").weapon;
    // Spares are counted on the template's own component, not on the shot that flew.
    const BaseAmmo& proto = *gun.ammoPrefab->GetComponent<BaseAmmo>();
    const Vec3 atBot{0.35f, 1.1f, 8.0f};
    gun.Fire(atBot);
    ASSERT_EQ(Projectiles().size(), 1u);
    Ref<BaseAmmo> first = Projectiles().front();
    t.Frame(40); // hit at 0.25 s (the bot is not pushed away), gone 0.3 s later
    // Unlike a hand-made copy, the finished shot still exists and is merely switched off.
    ASSERT_TRUE(first) << "kept for the next shot";
    EXPECT_FALSE(first->gameObject().activeInHierarchy());
    EXPECT_EQ(proto.SpareCount(), 1u);
    EXPECT_EQ(F("T").Health(), 90);

    // The cases share one scene, so health carries over: the first shot left 90, the second hit
    // makes 80, and the wall and open-air shots must leave it there.
    struct Case {
        const char* what;
        Vec3 target;
        int health;
    };
    const Case cases[] = {
        {"hits the bot again", atBot, 80},
        {"vanishes at the wall", {-6.0f, 1.1f, 8.0f}, 80},
        {"times out in the open", {6.0f, 1.1f, 40.0f}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gun.Fire(c.target);
        ASSERT_EQ(Projectiles().size(), 1u);
        BaseAmmo& again = *Projectiles().front();
        // Comparing addresses proves reuse. With the only spare in flight the count drops to 0,
        // and it returns to 1 when the shot is done.
        EXPECT_EQ(&again, first.Get()) << "the spare flies, no new copy";
        EXPECT_EQ(proto.SpareCount(), 0u);
        EXPECT_EQ(again.Owner(), &F("S"));
        // The owner, timer and hit flag are read before any frame runs, so they show the state in
        // which the shot is launched and not a later correction.
        EXPECT_EQ(again.Timer(), 0.0f);
        EXPECT_FALSE(again.IsExploded());
        EXPECT_LT(glm::distance(again.transform().position(), gun.AmmoSpawnPivot()->position()), 1e-4f);
        // 100 frames are about 1.67 s, enough for even the shot that meets nothing to end.
        t.Frame(100); // past its 1.5 s lifetime
        EXPECT_EQ(F("T").Health(), c.health);
        EXPECT_TRUE(Projectiles().empty());
        EXPECT_EQ(proto.SpareCount(), 1u);
    }
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(ProjectileTest, HitStopsTheProjectileAndDamagesOnce) {
    ASSERT_TRUE(Load(std::string(kCamera) + "," + Fighter("S", "Bot", "[0, 0, 0]") + "," +
                     Fighter("T", "Player", "[0, 0, 8]")));
    GameObject& tpl = *F("S").weapon->ammoPrefab;
    BaseAmmo& shot = Spawn(tpl, {0.35f, 1.1f, 0.85f}, {0.35f, 1.1f, 8.0f}, &F("S"));
    Ref<BaseAmmo> alive = &shot;
    // Single physics steps stop the test at the very step of the hit, before the projectile is
    // removed. The loop also ends if the shot vanishes without hitting, which the assertion below
    // then reports.
    while (alive && !alive->IsExploded()) {
        t.PhysicsSteps(1);
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(Shake(), 0.2f) << "a hit squad member shakes the main camera";
    // Pushed away from where the projectile stands.
    EXPECT_GT(glm::dot(t.Get<Rigidbody>("T")->velocity(),
                       t.Get<Rigidbody>("T")->position() - shot.transform().position()),
              0.0f);
    const Vec3 at = shot.transform().position();
    // Five steps of 0.02 s are 0.1 s, shorter than the 0.3 s hit effect, so the shot still exists.
    // It goes on standing at the target during that time, and the health of 90 shows that it does
    // not hurt twice.
    t.PhysicsSteps(5);
    EXPECT_EQ(shot.transform().position(), at) << "a projectile that hit stands still";
    EXPECT_EQ(F("T").Health(), 90);
}

// Each shot has a lane of its own: the wall ahead, the tower at x -20, the bonus target at x 20,
// and the other projectile behind the shooter. A removed shot can thus be blamed on one object.
TEST_F(ProjectileTest, NonFightersRemoveItAtOnceAndTimeOutRemovesIt) {
    ASSERT_TRUE(Load(std::string(kCamera) + "," + Fighter("S", "Player", "[0, 0, 0]") + "," + R"(
        {"name": "Wall", "position": [0.35, 1.1, 6], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Tower", "tag": "Tower", "position": [-20, 1.1, 6], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Mark", "tag": "Mark", "position": [20, 1.1, 6], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Other", "tag": "Bullet", "position": [0.35, 1.1, -6], "components": [{"type": "SphereCollider"},
            {"type": "Rigidbody", "isKinematic": true}]})"));
    GameObject& tpl = *F("S").weapon->ammoPrefab;
    const Vec3 muzzle{0.35f, 1.1f, 0.85f};
    Ref<BaseAmmo> wall = &Spawn(tpl, muzzle, {0.35f, 1.1f, 6}, &F("S"));
    Ref<BaseAmmo> tower = &Spawn(tpl, {-20, 1.1f, 0.85f}, {-20, 1.1f, 6}, &F("S"));
    Ref<BaseAmmo> mark = &Spawn(tpl, {20, 1.1f, 0.85f}, {20, 1.1f, 6}, &F("S"));
    // Flies backwards through the object tagged "Bullet" at z -6, about 7 units away and so within
    // the first 10 units of flight. Nothing else lies on its way, so only the timeout can end it.
    Ref<BaseAmmo> lonely = &Spawn(tpl, muzzle, {0.35f, 1.1f, -30}, &F("S"));
    t.Frame(20); // 0.33 s: 10 units
    // Hand-made copies are destroyed rather than kept, so these Refs are empty. The 0.33 s allow
    // no timeout, which leaves contact as the cause.
    EXPECT_FALSE(wall);
    EXPECT_FALSE(tower);
    EXPECT_FALSE(mark);
    EXPECT_EQ(CountShown("JellyHit"), 0);
    EXPECT_TRUE(t.Find("Mark")) << "gun projectiles never remove bonus targets";
    ASSERT_TRUE(lonely) << "another projectile's tag is ignored";
    t.Frame(62); // 1.37 s in all: still inside its 1.5 s lifetime
    EXPECT_TRUE(lonely);
    // 92 frames in all make about 1.53 s, just past the lifetime.
    t.Frame(10);
    EXPECT_FALSE(lonely) << "timed out";
    EXPECT_TRUE(t.Errors().empty());
}

// The damage is (radius - distance) × damage / radius, cut to a whole number: (5 - 2) × 100 / 5 =
// 60, while at 0.01 the result 99.8 becomes 99 and half of 7 becomes 3. Beyond the radius, or with
// damage of 0 or less, the result is 0. A radius of 0 must also give 0, although the formula would
// divide by it.
TEST(MissleAreaDamage, FallsOffWithDistanceTruncatedAndClamped) {
    struct Case {
        float radius, distance;
        int damage, expected;
    };
    const Case cases[] = {
        {5, 2, 100, 60}, {5, 4.99f, 100, 0}, {5, 6, 100, 0}, {5, 0, 100, 100}, {5, 0.01f, 100, 99},
        {5, 2.5f, 7, 3}, {0, 0, 100, 0},     {5, 1, 0, 0},   {5, 1, -10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Missle::AreaDamage(c.radius, c.distance, c.damage), c.expected)
            << "radius " << c.radius << " distance " << c.distance << " damage " << c.damage;
    }
}

// A rocket at the origin with damage 60, radius 5 explodes among fighters and a crate.
TEST_F(ProjectileTest, ExplosionDamagesAndPushesByOwnerAndDistance) {
    const std::string rocketGun =
        R"("Gun:GunSmall": {"ammoPrefab": {"template": "templates/weapons/Missle.json"}})";
    // The same layout runs twice with the shooter's side swapped, so "Bot2" and "Mate", both 2
    // units away, trade the roles of victim and friend.
    for (const char* ownerTag : {"Player", "Bot"}) {
        SCOPED_TRACE(ownerTag);
        ASSERT_TRUE(Load(
            std::string(kCamera) + "," + Fighter("S", ownerTag, "[0, 0, -2]", rocketGun) + "," +
            Fighter("Bot2", "Bot", "[0, 0, 2]") + "," + Fighter("BotEdge", "Bot", "[0, 0, 4.99]") + "," +
            Fighter("BotOut", "Bot", "[5.3, 0, 0]") + "," + Fighter("Mate", "Player", "[2, 0, 0]") + "," +
            R"({"name": "Crate", "position": [-2, 0.5, 0], "components": [{"type": "BoxCollider"},
                             {"type": "Rigidbody", "useGravity": false}]})"));
        // The cast is valid because the rocketGun override makes this gun's template a Missle.
        // Spawning at the origin and exploding without flight keeps the distances exact.
        Missle& rocket =
            static_cast<Missle&>(Spawn(*F("S").weapon->ammoPrefab, {0, 0, 0}, {0, 0, 1}, &F("S")));
        rocket.Explode();
        // Pushes show up in the velocities only after a physics step.
        t.PhysicsSteps(1);
        const bool byBot = std::string(ownerTag) == "Bot";
        EXPECT_EQ(F("S").Health(), 100) << "never the shooter";
        EXPECT_EQ(t.Get<Rigidbody>("S")->velocity(), Vec3(0.0f));
        EXPECT_EQ(F("Bot2").Health(), byBot ? 100 : 64); // (5 - 2) × 60 / 5 = 36
        // At 4.99 units the formula gives 0.01 × 60 / 5 = 0.12, which is cut to 0. "BotOut" at 5.3
        // lies beyond the radius.
        EXPECT_EQ(F("BotEdge").Health(), 100);
        EXPECT_EQ(F("BotOut").Health(), 100);
        EXPECT_EQ(F("Mate").Health(), byBot ? 64 : 100);
        // Only a bot's rocket hurts a squad member here, and only that shakes the camera.
        EXPECT_EQ(Shake() > 0.0f, byBot);
        // The crate has no side, so it is pushed in both runs. It stands at x -2, so away from the
        // rocket means a negative x speed.
        EXPECT_LT(t.Get<Rigidbody>("Crate")->velocity().x, -0.5f) << "pushed away from the rocket";
        EXPECT_EQ(t.Get<Rigidbody>(byBot ? "Mate" : "Bot2")->velocity() == Vec3(0.0f), false);
        EXPECT_TRUE(rocket.IsExplosed());
        // After the blast the rocket shows its explosion child instead of its body, and its
        // collider is off so that it cannot touch anything more.
        EXPECT_TRUE(test::FindAnywhere(t.world(), rocket.gameObject().name + "/Explosion")->activeSelf());
        EXPECT_FALSE(test::FindAnywhere(t.world(), rocket.gameObject().name + "/Body")->activeSelf());
        EXPECT_FALSE(rocket.GetComponent<Collider>()->enabled());
    }
}

// A fighter whose collider sits on a child object (its root holds the fighter and the body), with a
// second collider on its knife: the direct hit and the explosion both find it, and one explosion
// hurts it once.
TEST_F(ProjectileTest, RocketFindsAFighterAboveItsColliderAlikeForHitAndBlast) {
    const std::string rocketGun =
        R"("Gun:GunSmall": {"cooldown": 0, "ammoPrefab": {"template": "templates/weapons/Missle.json"}})";
    // The "Hitbox" child carries the capsule while the body and the fighter sit on the root, so a
    // search on the collider's own object would find no fighter. "Blade" adds the second collider
    // near the blast.
    const std::string boxed = R"({"name": "Boxed", "tag": "Bot", "layer": "Bot", "position": [0, 0, 8],
        "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BaseCharacter"}],
        "children": [
          {"name": "Animator", "components": [{"type": "Animator", "controller": "controllers/fighter.json"},
                                              {"type": "CharacterAnimationScript"}]},
          {"name": "Hitbox", "tag": "Bot", "layer": "Bot",
           "components": [{"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}]},
          {"name": "Blade", "position": [0.35, 1.1, 0.4],
           "components": [{"type": "Knife", "damage": 15},
                          {"type": "BoxCollider", "size": [1.6, 0.2, 0.8], "isTrigger": true}]},
          {"name": "Healthbar", "children": [{"name": "Slider", "components": [{"type": "RectTransform"},
             {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100}]}]}]})";
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct hit" : "explosion beside it");
        ASSERT_TRUE(
            Load(std::string(kCamera) + "," + Fighter("S", "Player", "[0, 0, 0]", rocketGun) + "," + boxed));
        BaseCharacter& target = F("Boxed");
        if (direct) {
            F("S").weapon->Fire({0.35f, 1.1f, 8.0f});
            t.Frame(45);
            // The direct hit takes 60 and the blast a share that depends on where contact happens,
            // so only an upper bound is checked.
            EXPECT_LT(target.Health(), 100 - 60) << "the direct hit's full damage plus the area damage";
        } else {
            Missle& rocket =
                static_cast<Missle&>(Spawn(*F("S").weapon->ammoPrefab, {0, 0, 6}, {0, 0, 7}, &F("S")));
            rocket.Explode();
            // Read right after Explode with no step between, so the damage is dealt inside that
            // call. Counting both colliders would leave 28 instead of 64.
            EXPECT_EQ(target.Health(), 100 - 36) << "(5 - 2) × 60 / 5, once for both colliders";
        }
    }
}

// Two lanes with the same layout, 10 units apart, set an owned rocket against one without an
// owner.
TEST_F(ProjectileTest, RocketHitsDirectlyAndWithoutOwnerNeverExplodes) {
    const std::string rocketGun =
        R"("Gun:GunSmall": {"cooldown": 0, "ammoPrefab": {"template": "templates/weapons/Missle.json"}})";
    ASSERT_TRUE(Load(std::string(kCamera) + "," + Fighter("S", "Player", "[0, 0, 0]", rocketGun) + "," +
                     Fighter("T", "Bot", "[0, 0, 8]") + "," + Fighter("U", "Bot", "[10, 0, 8]")));
    GameObject& tpl = *F("S").weapon->ammoPrefab;
    F("S").weapon->Fire({0.35f, 1.1f, 8.0f});
    // The stray starts as far from "U" as the gun's muzzle is from "T", so the missing owner is
    // the difference that matters.
    Ref<BaseAmmo> stray = &Spawn(tpl, {10.35f, 1.1f, 0.85f}, {10.35f, 1.1f, 8}, nullptr);
    t.Frame(45);
    EXPECT_LT(F("T").Health(), 100 - 60) << "the direct hit's full damage plus the area damage";
    EXPECT_EQ(F("U").Health(), 100) << "a rocket without owner never reacts";
    ASSERT_TRUE(stray);
    // Beyond z 12 it has already passed "U" at z 8 without exploding.
    EXPECT_GT(stray->transform().position().z, 12.0f);
    // With the earlier 45 frames this makes 2.75 s of flight, after which the copy must be
    // destroyed.
    t.Frame(120);
    EXPECT_FALSE(stray) << "it times out";
}

} // namespace
} // namespace rs
