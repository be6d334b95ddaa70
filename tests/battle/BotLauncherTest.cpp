// The rocket bot: armed by walking over its ammo crate, it fires volleys at the squad; unarmed,
// asleep or dead it never does.
#include "battle/BotLauncher.h"

#include "BattleWorld.h"
#include "battle/EnemyController.h"
#include "platform/core/World.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"
#include "weapons/launcher/RocketAmmoPickup.h"
#include "weapons/launcher/WeaponManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::BattleWorld;

// The result is a bare run of JSON objects without enclosing brackets, because BattleWorld::Load
// splices it into its own object list. memberPos is pasted in as JSON array text such as "[0, 0,
// 9]". The crate stands at z 1.5, on the straight line from the bot at the origin to a member
// further along +z, so a chasing bot walks over it.
std::string Scene(const std::string& memberPos, bool crate) {
    std::string s = R"({"name": "PlayerTeam", "components": [{"type": "TeamManager"}]},
        {"template": "templates/team/Member_1.json", "name": "M1", "position": )" +
                    memberPos + R"(},
        {"template": "templates/bots/RocketBot.json", "name": "R", "position": [0, 0, 0]})";
    if (crate) {
        s += R"(, {"template": "templates/bombs/RocketAmmo.json", "name": "Crate", "position": [0, 0, 1.5]})";
    }
    return s;
}

// Borrowed pointers to three components of the one bot object "R". The BattleWorld owns them, so
// they must not be used after it, or after the bot's object, is gone.
struct Armed {
    EnemyController* bot = nullptr;
    WeaponManager* launcher = nullptr;
    BotLauncher* shooter = nullptr;
};

// Loads the scene, puts M1 into the roster and stops its own behaviour so that only the bot acts.
Armed Load(BattleWorld& w, const std::string& memberPos, bool crate) {
    // EXPECT is used because gtest's ASSERT macros only compile in functions returning void. A
    // failed load therefore carries on, which is why the member is null-checked below and each
    // caller asserts the shooter before using the rest.
    EXPECT_TRUE(w.Load("", Scene(memberPos, crate)));
    GameObject* member = w.t.Find("M1");
    EXPECT_NE(member, nullptr);
    if (member != nullptr) {
        TeamManager::instance()->AddMember(*member);
        member->GetComponent<PlayerController>()->SetEnabled(false);
    }
    Armed a{w.t.Get<EnemyController>("R"), w.t.Get<WeaponManager>("R"), w.t.Get<BotLauncher>("R")};
    EXPECT_TRUE(a.bot && a.launcher && a.shooter);
    return a;
}

TEST(BotLauncherTest, WalkingOverTheCrateArmsItAndItFiresAtTheSquadInRange) {
    BattleWorld w;
    Armed a = Load(w, "[0, 0, 9]", true);
    ASSERT_TRUE(a.shooter);
    EXPECT_FALSE(a.launcher->HasAmmo());
    w.t.Frame(240);
    EXPECT_EQ(w.t.Find("Crate"), nullptr) << "the crate was not picked up";
    EXPECT_TRUE(a.launcher->HasAmmo());
    EXPECT_EQ(a.launcher->rocketLaunchers().size(), 4u); // the crate holds 4 rockets
    EXPECT_TRUE(a.launcher->rocketWeapon()->activeSelf()) << "the launcher rack shows once armed";
    EXPECT_GE(a.shooter->volleys(), 1);
    // The timer counts up to shootCooldown, so a lower value shows that the launcher itself has
    // fired, not just that the shooter counted a volley.
    EXPECT_LT(a.launcher->cooldownTimer, a.launcher->shootCooldown) << "no volley left the launcher";
    EXPECT_EQ(a.shooter->Target(), w.t.Find("M1"));
}

TEST(BotLauncherTest, NeverFiresUnarmedAsleepOrDead) {
    struct Case {
        const char* name;
        const char* memberPos;
        bool arm;
        bool kill;
    };
    // Each case takes away one condition for firing and keeps the others, in a fresh world.
    for (const Case& c :
         {Case{"unarmed, awake, the squad in range", "[0, 0, 9]", false, false},
          Case{"armed but asleep: the squad beyond the wake-up radius", "[0, 0, 30]", true, false},
          Case{"armed and awake but dead", "[0, 0, 9]", true, true}}) {
        SCOPED_TRACE(c.name);
        BattleWorld w;
        Armed a = Load(w, c.memberPos, false);
        ASSERT_TRUE(a.shooter);
        if (c.arm) {
            a.launcher->AddRockets(1, nullptr);
        }
        int before = 0;
        if (c.kill) {
            w.t.Frame(90); // awake, turned towards M1 and firing
            EXPECT_TRUE(a.bot->huntModeActivated);
            before = a.shooter->volleys();
            EXPECT_EQ(before, 1);
            a.bot->Damage(10000);
            // A full timer rules out the cooldown as the reason for silence, leaving only death.
            a.launcher->cooldownTimer = a.launcher->shootCooldown; // ready again but dead
        }
        // 120 frames are 2 s, so the dead bot's components can still be read below.
        w.t.Frame(c.kill ? 120 : 240); // a dead bot's object goes after 3.18 s
        // Death does not clear the flag: the killed bot still counts as awake.
        EXPECT_EQ(a.bot->huntModeActivated, std::string(c.memberPos) == "[0, 0, 9]");
        EXPECT_EQ(a.shooter->volleys(), before);
        EXPECT_FALSE(a.launcher->isShooting());
    }
}

} // namespace
} // namespace rs
