#include "WeaponsFixture.h"
#include "weapons/Knife.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rs {
namespace {

using test::WeaponsFixture;

class WeaponTest : public WeaponsFixture {
protected:
    BaseWeapon& Gun(const std::string& fighter) { return *F(fighter).weapon; }
    // Heading of the gun about the vertical axis, degrees from +z towards +x.
    float Heading(const std::string& fighter) {
        // Sideways comes first in atan2, so facing +z gives 0, +x gives 90 and -x gives -90.
        const Vec3 f = Gun(fighter).transform().forward();
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    }
};

TEST_F(WeaponTest, CooldownGatesShots) {
    ASSERT_TRUE(Load(Fighter("Free", "Player", "[0, 0, 0]") + "," +
                     Fighter("Slow", "Player", "[10, 0, 0]", R"("Gun:GunSmall": {"cooldown": 0.5})")));
    BaseWeapon& free = Gun("Free");
    BaseWeapon& slow = Gun("Slow");
    free.cooldown = 0.0f;
    const Vec3 far{0.0f, 1.0f, 40.0f};

    for (int i = 0; i < 3; ++i) {
        free.Fire(far);
    }
    EXPECT_EQ(Projectiles().size(), 3u) << "cooldown 0: every request shoots";

    slow.Fire(far);
    EXPECT_EQ(Projectiles().size(), 3u) << "a new weapon waits its cooldown before the first shot";
    t.Frame(31); // a frame over 0.5 s
    slow.Fire(far);
    // The frame the shot came late is kept: the gun keeps its pace however the frames fall.
    EXPECT_NEAR(slow.cooldownTimer, 1.0f / 60.0f, 1e-4f);
    const size_t afterShot = Projectiles().size();
    t.Frame(17); // 0.3 s since the gun was ready
    slow.Fire(far);
    EXPECT_EQ(Projectiles().size(), afterShot) << "0.3 s after a shot the request is dropped";
    EXPECT_NEAR(slow.cooldownTimer, 0.3f, 1e-3f);
    t.Frame(12);
    slow.Fire(far);
    EXPECT_EQ(Projectiles().size(), afterShot + 1) << "0.5 s after the last shot was due";

    t.Frame(60); // a gun that stood ready a while starts its next cooldown from 0
    EXPECT_FLOAT_EQ(slow.cooldownTimer, 0.5f + BaseWeapon::kLateShot);
    slow.Fire(far);
    EXPECT_EQ(slow.cooldownTimer, 0.0f);
}

// A squad created in one frame, every gun asked to fire every frame: the guns fire spread over
// their cooldown instead of all in one frame, each at its own rate, none before its cooldown.
TEST_F(WeaponTest, SquadFiresSpreadOverTheCooldownNotInVolleys) {
    constexpr int kGuns = 48;
    constexpr int kCycleFrames = 36; // cooldown 0.6 s at 60 frames a second
    std::string objects;
    for (int i = 0; i < kGuns; ++i) {
        objects += (i ? "," : "") + Fighter("M" + std::to_string(i), "Player",
                                            "[" + std::to_string(i * 2) + ", 0, 0]",
                                            R"("Gun:GunSmall": {"cooldown": 0.6})");
    }
    ASSERT_TRUE(Load(objects));
    std::vector<BaseWeapon*> guns;
    for (int i = 0; i < kGuns; ++i) {
        guns.push_back(&Gun("M" + std::to_string(i)));
    }
    const Vec3 far{0.0f, 1.0f, 60.0f};
    std::vector<int> firstShot(kGuns, -1);
    std::vector<int> lastShot(kGuns, -1);
    int steadyMax = 0;
    constexpr int kFrames = 12 * kCycleFrames;
    for (int frame = 0; frame < kFrames; ++frame) {
        int shots = 0;
        for (int g = 0; g < kGuns; ++g) {
            const float before = guns[static_cast<size_t>(g)]->cooldownTimer;
            guns[static_cast<size_t>(g)]->Fire(far);
            // A shot starts the timer again (keeping how late it came, less than a frame here).
            if (guns[static_cast<size_t>(g)]->cooldownTimer < before) {
                ++shots;
                const size_t i = static_cast<size_t>(g);
                if (firstShot[i] < 0) {
                    firstShot[i] = frame;
                } else {
                    // The phase never raises the rate of fire: a cycle is the cooldown's 36
                    // frames, or 37 where the summed frame times fall just short of 0.6 s.
                    EXPECT_GE(frame - lastShot[i], kCycleFrames) << "gun " << g;
                    EXPECT_LE(frame - lastShot[i], kCycleFrames + 1) << "gun " << g;
                }
                lastShot[i] = frame;
            }
        }
        if (frame >= 2 * kCycleFrames) {
            steadyMax = std::max(steadyMax, shots);
        }
        t.Frame(1);
    }
    // 48 guns over 36 frames: 1.3 a frame on average; a volley would be all 48 in one.
    EXPECT_LE(steadyMax, 6) << "shots per frame stay within a small band";
    for (int g = 0; g < kGuns; ++g) {
        const size_t i = static_cast<size_t>(g);
        EXPECT_GE(firstShot[i], kCycleFrames - 1) << "no first shot before the cooldown, gun " << g;
        EXPECT_LT(firstShot[i], 2 * kCycleFrames + 1) << "gun " << g;
        EXPECT_GE(lastShot[i], kFrames - kCycleFrames - 2) << "gun " << g << " kept firing";
    }
}

TEST_F(WeaponTest, KnifeNeverShootsNorResetsItsTimer) {
    // The knife gets a projectile template and a spawn pivot, so missing configuration cannot be
    // the reason that nothing flies.
    ASSERT_TRUE(
        Load(R"({"name": "K", "components": [{"type": "Knife", "cooldown": 0.2, "damage": 7, "aimMask": 0,
        "ammoPrefab": {"template": "templates/weapons/Bullet.json"}, "ammoSpawnPivot": {"object": "K"}}]})"));
    Knife& knife = *t.Get<Knife>("K");
    // 0.5 s, well past the 0.2 s cooldown, so the cooldown does not explain it either.
    t.Frame(30);
    const float timer = knife.cooldownTimer;
    EXPECT_GE(timer, 0.2f);
    knife.Fire({0.0f, 0.0f, 10.0f});
    EXPECT_EQ(knife.cooldownTimer, timer);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(knife.damage, 7);
}

TEST_F(WeaponTest, ProjectileFliesAtTheTargetWithItsOwner) {
    // The decoy is about 21° to the right of the gun, inside its cone, while the target below lies
    // to the left. Gun and shot must therefore go separate ways.
    ASSERT_TRUE(Load(
        Fighter("A", "Player", "[0, 0, 0]") + "," +
        R"({"name": "Decoy", "tag": "Bot", "position": [8, 1.1, 20], "components": [{"type": "SphereCollider"}]})"));
    BaseWeapon& gun = Gun("A");
    const Vec3 target{-10.0f, 1.1f, 10.0f};
    gun.Fire(target);
    ASSERT_EQ(Projectiles().size(), 1u);
    BaseAmmo& shot = *Projectiles().front();
    EXPECT_EQ(shot.Owner(), &F("A"));
    // Without a parent, the shot is not carried along when the gun or its fighter moves.
    EXPECT_EQ(shot.transform().parent(), nullptr);
    EXPECT_LT(glm::distance(shot.transform().position(), gun.AmmoSpawnPivot()->position()), 1e-4f);
    const Vec3 toTarget = glm::normalize(target - shot.transform().position());
    // 0.9999 allows less than 1° of error.
    EXPECT_GT(glm::dot(shot.transform().forward(), toTarget), 0.9999f) << "auto-aim turns only the gun";
    EXPECT_GT(Heading("A"), 0.0f) << "the gun turned towards the decoy";
    EXPECT_TRUE(gun.ammoPrefab->IsTemplate());
}

// The fighter stands so that its gun sits at (0, 1.1, 0), facing +z with a 30° cone unless a case widens it.
TEST_F(WeaponTest, AutoAimPicksTheNearestBotOrMarkInsideTheCone) {
    struct Candidate {
        const char* name;
        const char* tag;
        Vec3 offset; // from the gun
    };
    struct Case {
        const char* what;
        std::vector<Candidate> candidates;
        const char* expected; // nullptr: the gun keeps facing +z
        float angle = 30.0f;
        const char* shooterGunTag = "Untagged";
    };
    // Angles count from straight ahead to either side, and the limit itself is outside: at 90° a
    // target exactly sideways is not taken. "Far" is only 0.4° off the axis, so distance alone
    // rules it out. Both tie targets are √116, about 10.8 units, away.
    const Case cases[] = {
        {"nearest bot", {{"FarBot", "Bot", {5, 0, 20}}, {"NearBot", "Bot", {-3, 0, 10}}}, "NearBot"},
        {"bonus target nearer than a bot",
         {{"Bot1", "Bot", {2, 0, 20}}, {"Mark1", "Mark", {-2, 0, 8}}},
         "Mark1"},
        {"towers and squad members are no targets",
         {{"Tower1", "Tower", {1, 0, 5}}, {"Mate", "Player", {-1, 0, 4}}, {"Bot1", "Bot", {3, 0, 25}}},
         "Bot1"},
        {"outside the cone", {{"Side", "Bot", {10, 0, 2}}}, nullptr},
        {"exactly on the cone's edge", {{"Edge", "Bot", {10, 0, 0}}}, nullptr, 90.0f},
        {"tie: the first in query order",
         {{"Right", "Bot", {4, 0, 10}}, {"Left", "Bot", {-4, 0, 10}}},
         "Right"},
        {"tie, other order", {{"Left", "Bot", {-4, 0, 10}}, {"Right", "Bot", {4, 0, 10}}}, "Left"},
        {"a bot's gun never turns", {{"Bot1", "Bot", {3, 0, 10}}}, nullptr, 30.0f, "Bot"},
        {"beyond autoAimDistance", {{"Far", "Bot", {0.5f, 0, 70}}}, nullptr},
        {"a target at the gun's own place is skipped, even first",
         {{"Here", "Mark", {0, 0, 0}}, {"Bot1", "Bot", {3, 0, 10}}},
         "Bot1"},
    };
    const Vec3 gunPos{0.0f, 1.1f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string objects = Fighter("A", "Player", "[-0.35, 0, -0.3]");
        // Objects enter the scene in the order listed, which the two tie cases depend on.
        for (const Candidate& k : c.candidates) {
            const Vec3 p = gunPos + k.offset;
            objects += std::string(R"(, {"name": ")") + k.name + R"(", "tag": ")" + k.tag +
                       R"(", "position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                       std::to_string(p.z) +
                       R"(], "components": [{"type": "SphereCollider", "radius": 0.5}]})";
        }
        ASSERT_TRUE(Load(objects));
        BaseWeapon& gun = Gun("A");
        gun.autoAimAngle = c.angle;
        // The tag goes on the gun object, not on the fighter, which stays "Player" in every case.
        gun.gameObject().SetTag(c.shooterGunTag);
        gun.Fire(gunPos + Vec3{0, 0, 30});
        if (c.expected) {
            const Vec3 p = t.Find(c.expected)->transform().position();
            // For "NearBot" at (-3, 10) this is atan2(-3, 10), about -16.7°.
            EXPECT_NEAR(Heading("A"), std::atan2(p.x - gunPos.x, p.z - gunPos.z) * math::kRad2Deg, 1e-3f);
            EXPECT_NEAR(gun.transform().forward().y, 0.0f, 1e-5f) << "a turn about the vertical axis only";
        } else {
            EXPECT_NEAR(Heading("A"), 0.0f, 1e-4f);
        }
        EXPECT_EQ(Projectiles().size(), 1u) << "the gun fires whatever auto-aim found";
    }
}

TEST_F(WeaponTest, MissingConfigurationFiresNothing) {
    ASSERT_TRUE(Load(Fighter("A", "Player", "[0, 0, 0]") + "," +
                     R"({"name": "Loose", "components": [{"type": "GunSmall"}]})"));
    // Each weapon lacks one thing: "Loose" has no ammo template, and A's gun loses its pivot
    // below. Both calls must return without a shot and log the weapon by its path.
    t.Get<BaseWeapon>("Loose")->Fire({0, 0, 10});
    BaseWeapon& gun = Gun("A");
    gun.SetAmmoSpawnPivot(nullptr);
    gun.Fire({0, 0, 10});
    t.Frame();
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_TRUE(t.Logged("Weapon \"Loose\": no ammoPrefab; nothing fired"));
    EXPECT_TRUE(t.Logged("Weapon \"A/Gun\": no ammoSpawnPivot; nothing fired"));
}

} // namespace
} // namespace rs
