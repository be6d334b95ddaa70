// Bot registry, nicknames, victory through bots, wave spawner and scene reloads.
#include "battle/BattleManager.h"

#include "BattleWorld.h"
#include "battle/EnemyController.h"
#include "battle/SpawnManager.h"
#include "platform/core/World.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>
#include <set>

namespace rs {
namespace {

using test::BattleWorld;
using test::Bot;

// Each test gets its own BattleWorld, and the helpers look objects up afresh by name, so they also
// work after a scene has been reloaded.
class BattleManagerTest : public ::testing::Test {
protected:
    BattleManager* Manager() { return w.t.Get<BattleManager>("BattleManager"); }
    // Deals far more damage than the bots are expected to survive, so a single call is a kill.
    void Kill(const std::string& name) { w.t.Get<EnemyController>(name)->Damage(100000); }
    // False both for an inactive object and for a missing one. A negative check alone therefore
    // does not prove that the screen exists; the tests also expect it to open.
    bool Active(const std::string& path) {
        GameObject* o = test::FindAnywhere(w.t.world(), path);
        return o && o->activeInHierarchy();
    }
    BattleWorld w;
};

// A static bot does not hold up the finish. With A dead, C is still mobile and the finish stays
// shut; with C dead only S is left, so it opens, and Win stays closed because death-match is off.
TEST_F(BattleManagerTest, OnlyStaticBotsLeftOpensTheFinishWithoutWinScreenOutsideDeathMatch) {
    ASSERT_TRUE(w.Load("", Bot("GunBot", "A", "[0, 0, 0]") + ",\n" + Bot("StaticBot", "S", "[5, 0, 0]") +
                               ",\n" + Bot("GunBot", "C", "[10, 0, 0]")));
    w.t.Frame();
    BattleManager* bm = Manager();
    EXPECT_EQ(bm->initialBotCount, 3);
    EXPECT_EQ(bm->PlayerBots().size(), 3u);
    Kill("A");
    EXPECT_FALSE(Active("Finish"));
    Kill("C");
    EXPECT_TRUE(Active("Finish"));
    EXPECT_FALSE(Active("Win"));
    // Checked right after the kills: only S still counts, although the objects of A and C are
    // removed later.
    EXPECT_EQ(bm->Bots().size(), 1u);
    w.t.Frame(200); // 3.18 s later the dead bots are gone
    EXPECT_EQ(w.t.Find("A"), nullptr);
    EXPECT_NE(w.t.Find("S"), nullptr);
}

// The same situation as above with death-match on: the surviving static bot blocks neither screen,
// and Win opens along with its x1000 child.
TEST_F(BattleManagerTest, LastMobileBotInDeathMatchShowsWinScreenAndFinish) {
    ASSERT_TRUE(w.Load(R"("deathMatch": true)",
                       Bot("StaticBot", "S", "[5, 0, 0]") + ",\n" + Bot("GunBot", "A", "[0, 0, 0]")));
    w.t.Frame();
    Kill("A");
    EXPECT_TRUE(Active("Finish"));
    EXPECT_TRUE(Active("Win"));
    EXPECT_TRUE(Active("Win/x1000"));
}

TEST_F(BattleManagerTest, NicknamesAreUniqueAndABotWithoutLabelIsStillRegistered) {
    ASSERT_TRUE(w.Load(R"("shouldHaveNicks": true)",
                       Bot("GunBot", "A", "[0, 0, 0]") + ",\n" + Bot("GunBot", "B", "[3, 0, 0]") + ",\n" +
                           Bot("GunBot", "C", "[6, 0, 0]") + ",\n" +
                           R"({"name": "Bare", "tag": "Bot", "components": [{"type": "NavMeshAgent"},
                                {"type": "EnemyController", "isStatic": true}]})"));
    BattleManager* bm = Manager();
    EXPECT_EQ(bm->PlayerBots().size(), 4u);
    // Four bots are registered but only three have a label, so three names leave the pool and 74
    // remain.
    EXPECT_EQ(bm->Nicks().size(), 77u - 3u);
    std::set<std::string> names;
    for (const char* bot : {"A", "B", "C"}) {
        const std::string& nick = w.t.Find(std::string(bot) + "/Nickname/nick")->GetComponent<UiText>()->text;
        EXPECT_NE(std::find(BattleManager::DefaultNicks().begin(), BattleManager::DefaultNicks().end(), nick),
                  BattleManager::DefaultNicks().end());
        names.insert(nick);
    }
    // A set drops duplicates, so a size of 3 means that the three nicknames differ.
    EXPECT_EQ(names.size(), 3u);
    Kill("A");
    EXPECT_EQ(w.t.Find("A/Nickname/nick")->GetComponent<UiText>()->text, "");
    EXPECT_EQ(bm->Nicks().size(), 74u); // names are not returned to the pool
}

// Fixes the size, three positions and the uniqueness of the list. Adding, removing or reordering
// names means changing this test and the 77 in the nickname test.
TEST_F(BattleManagerTest, NickPoolHas77NamesInOrder) {
    const auto& nicks = BattleManager::DefaultNicks();
    ASSERT_EQ(nicks.size(), 77u);
    EXPECT_EQ(nicks.front(), "smoke__Plum");
    EXPECT_EQ(nicks[26], "Player1384");
    EXPECT_EQ(nicks.back(), "SpokeAndaPncake");
    EXPECT_EQ(std::set<std::string>(nicks.begin(), nicks.end()).size(), 77u);
}

// The order in the scene is the point: Early stands before the manager and wakes while nobody is
// listening for spawns. It is missing from PlayerBots but still counted by Bots, and the log says
// why.
TEST_F(BattleManagerTest, BotBeforeTheManagerIsNotRegisteredAndIsReported) {
    ASSERT_TRUE(w.t.LoadScene(R"({"objects": [
        {"template": "templates/bots/GunBot.json", "name": "Early"},
        {"name": "BattleManager", "components": [{"type": "BattleManager"}]}]})"));
    w.t.Frame();
    BattleManager* bm = Manager();
    EXPECT_EQ(bm->PlayerBots().size(), 0u);
    EXPECT_EQ(bm->Bots().size(), 1u);
    EXPECT_TRUE(w.t.Logged("woke before the manager"));
}

TEST_F(BattleManagerTest, SceneReloadDropsTheOldManagersListeners) {
    // The listener lists are static and outlive a scene, so the counts are compared with the value
    // found at the start rather than with fixed numbers.
    const size_t before = EnemyController::OnBotSpawnedListenerCount();
    ASSERT_TRUE(w.Load("", Bot("GunBot", "A", "[0, 0, 0]")));
    w.t.Frame();
    EXPECT_EQ(EnemyController::OnBotSpawnedListenerCount(), before + 1);
    EXPECT_EQ(EnemyController::OnBotDeathListenerCount(), before + 1);
    ASSERT_TRUE(w.Load("", Bot("GunBot", "A", "[0, 0, 0]")));
    w.t.Frame();
    // Still one more than at the start: the first manager's listener went with its scene. Had it
    // stayed, this would be before + 2.
    EXPECT_EQ(EnemyController::OnBotSpawnedListenerCount(), before + 1);
    EXPECT_EQ(Manager()->PlayerBots().size(), 1u);
    // The kill shows that the new manager's own listeners work after the reload, not just that the
    // old ones are gone.
    Kill("A");
    EXPECT_TRUE(Active("Finish"));
}

TEST_F(BattleManagerTest, WavesTwoZeroThreeWithBotsThatDieAtOnce) {
    ASSERT_TRUE(w.Load("", R"({"name": "Spawner", "position": [0, 0, 0],
        "components": [{"type": "SpawnManager", "botPrefab": {"template": "templates/bots/GunBot.json"},
                        "waves": [2, 0, 3], "spawnInterval": 0.05}]})"));
    auto* spawner = w.t.Get<SpawnManager>("Spawner");
    BattleManager* bm = Manager();
    // One entry per tick: 'b' a bot released, or the wave index after an empty tick (+ 'D' once
    // death-match mode is on).
    std::vector<std::string> ticks;
    size_t spawned = 0;
    // Counts spawns independently of the manager, with the spawner passed as the owner of the
    // subscription.
    EnemyController::SubscribeOnBotSpawned(*spawner, [&](GameObject&) { ++spawned; });
    int lastWave = 0;
    bool lastDm = false;
    // Seven ticks are expected; the limit of nine leaves room for surplus ticks to show up in the
    // comparison, and 200 frames end the loop if the spawner stalls.
    for (int frame = 0; frame < 200 && ticks.size() < 9; ++frame) {
        const size_t spawnedBefore = spawned;
        w.t.Frame();
        // A frame adds at most one entry, so two bots released in one frame would look like a
        // single "b"; the total of 5 checked at the end would expose that.
        if (spawned > spawnedBefore) {
            ticks.push_back("b");
        } else if (spawner->CurrentWawe() != lastWave || bm->deathMatch != lastDm) {
            ticks.push_back(std::to_string(spawner->CurrentWawe()) + (bm->deathMatch ? "D" : ""));
        }
        lastWave = spawner->CurrentWawe();
        lastDm = bm->deathMatch;
        // Loops over a copy, because a death may change the manager's list while the loop is
        // running.
        for (const auto& c :
             std::vector<Ref<EnemyController>>(bm->PlayerBots().begin(), bm->PlayerBots().end())) {
            if (c) {
                c->Damage(100000);
            }
        }
    }
    // Wave 0 gives two bots and an empty tick that moves on to wave 1. That wave has no bots, so
    // the next tick moves straight to wave 2 and turns death-match on, and the last three bots
    // follow.
    EXPECT_EQ(ticks, (std::vector<std::string>{"b", "b", "1", "2D", "b", "b", "b"}));
    EXPECT_EQ(spawned, 5u);
    EXPECT_TRUE(Active("Win")); // the wave-2 deaths happen in death-match mode
}

// Bots die as soon as they come out. Neither the finish nor the death-match win screen may open while
// a wave is still to be released, and both open once the last bot of the last wave is down, also
// when it died before the tick that switches death-match on.
TEST(BattleManagerWaves, VictoryByTheLastBotWaitsForTheLastWave) {
    // Covers a short wave before a longer one, a single wave, and an empty wave in the middle.
    for (const char* waves : {"[1, 2]", "[3]", "[2, 0, 3]"}) {
        SCOPED_TRACE(waves);
        BattleWorld world;
        ASSERT_TRUE(world.Load("", std::string(R"({"name": "Spawner", "position": [0, 0, 0],
            "components": [{"type": "SpawnManager", "botPrefab": {"template": "templates/bots/GunBot.json"},
                            "waves": )") +
                                       waves + R"(, "spawnInterval": 0.05}]})"));
        auto* spawner = world.t.Get<SpawnManager>("Spawner");
        auto* bm = world.t.Get<BattleManager>("BattleManager");
        auto active = [&](const char* path) {
            GameObject* o = test::FindAnywhere(world.t.world(), path);
            return o && o->activeInHierarchy();
        };
        bool heldBetweenWaves = false; // every bot dead, death-match on, bots still to come
        // Stops as soon as Win opens. If it never does, the loop runs out after 200 frames and the
        // checks below it fail.
        for (int frame = 0; frame < 200 && !active("Win"); ++frame) {
            world.t.Frame();
            for (const auto& c :
                 std::vector<Ref<EnemyController>>(bm->PlayerBots().begin(), bm->PlayerBots().end())) {
                if (c) {
                    c->Damage(100000);
                }
            }
            // Read after the kills, so the checks below see the state in which every registered
            // bot has just died, the moment a premature victory would show.
            const int toCome = spawner->BotsToRelease();
            heldBetweenWaves = heldBetweenWaves || (bm->deathMatch && toCome > 0);
            if (toCome > 0) {
                ASSERT_FALSE(active("Finish")) << "frame " << frame << ": open with " << toCome << " to come";
                ASSERT_FALSE(active("Win")) << "frame " << frame << ": won with " << toCome << " to come";
            }
        }
        EXPECT_EQ(spawner->BotsToRelease(), 0);
        EXPECT_TRUE(active("Finish"));
        EXPECT_TRUE(active("Win"));
        // The other wave lists must pass through the held state at least once, or the test would
        // not have exercised the wait. A single wave has no later wave to wait for, so it is
        // exempt.
        EXPECT_TRUE(heldBetweenWaves || std::string(waves) == "[3]");
    }
}

} // namespace
} // namespace rs
