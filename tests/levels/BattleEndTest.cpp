// One way to end a battle, and it always counts: every win screen, however it is reached (the
// finish, the last bot of a death match, the enemy tower's fall), plays the win sound and sends
// "Level_End" with "Win" once, and a defeat likewise "Lose"; when the last squad member and the last
// bot fall in the same moment, the first of the two ends the battle and the other is never shown; the
// win saves the level's advance together with its reward, so leaving the game there keeps both.

#include "LevelFixture.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "battle/TowerManager.h"
#include "flow/BattleHud.h"
#include "flow/FinishScript.h"
#include "flow/NextLevel.h"
#include "game/Autopilot.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::test {
namespace {

constexpr const char* kWinSound = "sounds/win.wav";

class BattleEnd : public LevelFixture {
protected:
    void Play(const std::string& level) {
        const int index = t.engine().SceneIndex(level);
        ASSERT_GT(index, 0) << level;
        ASSERT_TRUE(LoadLevel(index, 2));
        ClearWaves();
        AudioLimiter::Get().ResetCounts();
    }

    // Kills the bots of the spawners' waves as they come until no spawner has any left to release
    // (the last one released still stands), so that the next bot to fall is the last.
    void ClearWaves() {
        auto* referee = t.Get<BattleManager>("BattleManager");
        ASSERT_NE(referee, nullptr);
        for (int frame = 0; frame < 60 * 120 && referee->WavesLeftToRelease(); ++frame) {
            KillBots();
            t.Frame();
        }
        ASSERT_FALSE(referee->WavesLeftToRelease());
    }

    bool Active(const std::string& path) const {
        GameObject* object = t.Find(path);
        return object != nullptr && object->activeInHierarchy();
    }

    // The "Level_End" states sent so far, in order.
    static std::vector<std::string> Ends() {
        std::vector<std::string> states;
        for (const auto& e : Autopilot::ReadSentEvents()) {
            if (e.name == "Level_End") {
                states.push_back(e.state);
            }
        }
        return states;
    }

    static int Played(const char* clip) {
        const auto& counts = AudioLimiter::Get().Counts();
        const auto found = counts.find(clip);
        return found != counts.end() ? found->second.played : 0;
    }

    void KillBots() {
        for (EnemyController* bot : t.world().FindObjectsOfType<EnemyController>()) {
            if (!bot->IsDead()) {
                bot->Damage(1000000);
            }
        }
    }

    void KillSquad() {
        for (PlayerController* member : t.world().FindObjectsOfType<PlayerController>()) {
            if (member->isActiveAndEnabled() && TeamManager::instance()->HasMember(member->gameObject())) {
                member->Damage(1000000);
            }
        }
    }
};

// The race, on the death-match level: the last bot and the last member fall in the same frame.
TEST_F(BattleEnd, WhenTheSquadAndTheLastBotFallTogetherTheFirstEndsTheBattle) {
    for (const bool botsFirst : {true, false}) {
        Play("Level_10");
        const size_t before = Ends().size();
        if (botsFirst) {
            KillBots();
            KillSquad();
        } else {
            KillSquad();
            KillBots();
        }
        t.Frame(30);
        EXPECT_EQ(Active("Canvas/WinScreen"), botsFirst) << "bots first: " << botsFirst;
        EXPECT_EQ(Active("Canvas/LooseScreen"), !botsFirst) << "bots first: " << botsFirst;
        const std::vector<std::string> ends = Ends();
        ASSERT_EQ(ends.size(), before + 1) << "bots first: " << botsFirst;
        EXPECT_EQ(ends.back(), botsFirst ? "Win" : "Lose");
        EXPECT_EQ(Played(kWinSound), botsFirst ? 1 : 0);
    }
}

TEST_F(BattleEnd, EveryWayToWinPlaysTheWinSoundAndSendsOneWin) {
    struct Case {
        const char* level;
        const char* how;
    };
    for (const Case c :
         {Case{"Level_01", "finish"}, Case{"Level_10", "death match"}, Case{"Level_04", "enemy tower"}}) {
        Play(c.level);
        const size_t before = Ends().size();
        const std::string how = c.how;
        if (how == "finish") {
            KillBots();
            t.Frame();
            auto* finish = t.Get<FinishScript>("Finish");
            ASSERT_NE(finish, nullptr);
            PlayerController* member = t.world().FindObjectsOfType<PlayerController>().front();
            finish->OnTriggerEnter(*member->GetComponent<Collider>());
        } else if (how == "death match") {
            KillBots();
        } else {
            auto* tower = t.Get<TowerManager>("EnemyTower");
            ASSERT_NE(tower, nullptr);
            tower->TakeDamage(1000000);
        }
        t.Frame(180); // the tower levels' jingle comes after a delay
        EXPECT_TRUE(Active("Canvas/WinScreen")) << c.level << ", " << c.how;
        const std::vector<std::string> ends = Ends();
        ASSERT_EQ(ends.size(), before + 1) << c.level << ", " << c.how;
        EXPECT_EQ(ends.back(), "Win") << c.level << ", " << c.how;
        EXPECT_EQ(Played(kWinSound), 1) << c.level << ", " << c.how;
    }
}

// Leaving the game on the win screen (here: its record as it stands at the end of that frame) keeps
// the advance with the reward; NEXT afterwards does not advance a second time.
TEST_F(BattleEnd, TheWinSavesTheAdvanceWithTheReward) {
    Play("Level_10");
    SaveData& record = SaveSystem::instance()->Data();
    const int cashBefore = record.cash;
    ASSERT_EQ(record.lastLevelIndex, 1);
    ASSERT_EQ(record.actualLevelNumber, 1);
    KillBots();
    t.Frame();
    ASSERT_TRUE(Active("Canvas/WinScreen"));
    EXPECT_GT(record.cash, cashBefore) << "the level's earnings are paid as the win screen shows";
    const int next = t.engine().SceneIndex("Boss_City"); // the city's last level leads to its boss
    EXPECT_EQ(record.lastLevelIndex, next);
    EXPECT_EQ(record.actualLevelNumber, 2);
    t.Frame();
    for (BattleHud* hud : t.world().FindObjectsOfType<BattleHud>()) {
        ASSERT_NE(hud->levelText.Get(), nullptr);
        EXPECT_EQ(hud->levelText->text, "LEVEL 1") << "the level that was won, not the next";
    }
    for (NextLevel* progression : t.world().FindObjectsOfType<NextLevel>()) {
        progression->Advance();
    }
    EXPECT_EQ(record.lastLevelIndex, next);
    EXPECT_EQ(record.actualLevelNumber, 2) << "the advance is made once";
}

} // namespace
} // namespace rs::test
