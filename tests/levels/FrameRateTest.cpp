// The same battle at any frame rate: Level_04 played from a new save with the squad left standing
// (the bots come to it) until it falls, at 20, 30, 60 and 120 frames a second, ends the same way: the
// same outcome, the same cash earned, and every bot's health within 2 %.

#include "LevelFixture.h"
#include "battle/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progress/CashManager.h"
#include "team/BaseCharacter.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rs::test {
namespace {

// Of game time: the idle squad falls well within this (in about 50 s).
constexpr float kSeconds = 120.0f;

struct Outcome {
    std::string screen; // the end screen shown, or "none"
    int cash = 0;       // the level's earnings
    std::map<std::string, int> botHealth;
};

// Each run on an engine of its own, started as the game starts (scene 0, a new save, seed 1), so that
// nothing but the frame rate differs between them.
class FrameRate : public ::testing::Test {
protected:
    static bool Active(const TestEngine& t, const std::string& path) {
        GameObject* object = t.Find(path);
        return object != nullptr && object->activeInHierarchy();
    }

    static Outcome Play(int framesPerSecond) {
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        Outcome outcome;
        TestEngine t;
        InstallWholeGame(t.engine());
        if (!t.engine().LoadSceneNow(0)) {
            ADD_FAILURE() << "the merge grid does not load";
            return outcome;
        }
        t.Frame(1, dt);
        const int index = t.engine().SceneIndex("Level_04");
        EXPECT_GT(index, 0);
        if (!t.engine().LoadSceneNow(index)) {
            ADD_FAILURE() << "Level_04 does not load";
            return outcome;
        }
        outcome.screen = "none";
        const int frames = static_cast<int>(std::lround(kSeconds * static_cast<float>(framesPerSecond)));
        for (int frame = 0; frame < frames; ++frame) {
            t.Frame(1, dt);
            if (Active(t, "Canvas/LooseScreen") || Active(t, "Canvas/TowerLostScreen") ||
                Active(t, "Canvas/WinScreen")) {
                outcome.screen = Active(t, "Canvas/WinScreen") ? "win" : "defeat";
                break;
            }
        }
        outcome.cash = CashManager::instance() != nullptr ? CashManager::instance()->LevelCash() : -1;
        for (EnemyController* bot : t.world().FindObjectsOfType<EnemyController>()) {
            outcome.botHealth[bot->gameObject().Path()] = bot->IsDead() ? 0 : bot->Health();
        }
        return outcome;
    }
};

TEST_F(FrameRate, TheSameIdleBattleEndsAlikeAt20To120FramesASecond) {
    const Outcome reference = Play(60);
    ASSERT_FALSE(reference.botHealth.empty());
    std::printf("60 fps: %s, cash %d\n", reference.screen.c_str(), reference.cash);
    for (const int fps : {20, 30, 120}) {
        const Outcome run = Play(fps);
        EXPECT_EQ(run.screen, reference.screen) << fps << " fps";
        EXPECT_EQ(run.cash, reference.cash) << fps << " fps";
        for (const auto& [bot, health] : reference.botHealth) {
            // A bot killed a while ago is gone from the scene: it has no health left.
            const auto found = run.botHealth.find(bot);
            const int left = found != run.botHealth.end() ? found->second : 0;
            EXPECT_LE(std::abs(left - health), std::max(1.0, 0.02 * health))
                << fps << " fps: " << bot << " has " << left << ", at 60 fps " << health;
        }
        std::printf("%d fps: %s, cash %d\n", fps, run.screen.c_str(), run.cash);
    }
}

} // namespace
} // namespace rs::test
