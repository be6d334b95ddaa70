// Every battle level says its goal as it starts, one line for its kind, and a level with a finish says
// when the finish opens: the line, the sound and an off-screen arrow to it.

#include "flow/LevelGoal.h"

#include "LevelFixture.h"
#include "battle/BattleManager.h"
#include "battle/BossBot.h"
#include "battle/SpawnManager.h"
#include "flow/IndicatorManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiText.h"

#include <algorithm>

namespace rs::test {
namespace {

class LevelGoalTest : public LevelParamFixture {};

TEST_P(LevelGoalTest, TheGoalIsSaidAtTheStartAndTheOpenFinishIsShown) {
    ASSERT_TRUE(LoadLevel(t.engine().SceneIndex(GetParam()), 2));
    BattleManager* battle = t.Get<BattleManager>("BattleManager");
    ASSERT_NE(battle, nullptr);
    GameObject* message = FindAnywhere(t.world(), "Canvas/Goal");
    ASSERT_NE(message, nullptr);
    const std::string& line = FindAnywhere(t.world(), "Canvas/Goal/Label")->GetComponent<UiText>()->text;
    EXPECT_TRUE(message->activeInHierarchy());
    const bool waves = battle->deathMatch || !t.world().FindObjectsOfType<SpawnManager>().empty();
    EXPECT_EQ(t.Get<LevelGoal>("Canvas")->IsDeathMatch(), waves);
    const bool boss = !t.world().FindObjectsOfType<BossBot>().empty();
    EXPECT_EQ(line, boss    ? LevelGoal::kBossGoal
                    : waves ? LevelGoal::kDeathMatchGoal
                            : LevelGoal::kFinishGoal);
    t.Frame(4 * 60);
    EXPECT_FALSE(message->activeInHierarchy()) << "the goal line stays up";

    GameObject* finish = battle->finishArea.Get();
    if (boss || waves || finish == nullptr)
        return;
    auto finishArrows = [] {
        const auto& arrows = IndicatorManager::instance()->arrows();
        return std::count_if(arrows.begin(), arrows.end(),
                             [](const ArrowUI& a) { return a.indicator == Indicators::Finish; });
    };
    EXPECT_EQ(finishArrows(), 0);
    finish->SetActive(true); // as the last bot's death opens it
    t.Frame();
    EXPECT_TRUE(message->activeInHierarchy());
    EXPECT_EQ(line, LevelGoal::kFinishOpen);
    EXPECT_EQ(AudioSystem::Get().PlayingCount("sounds/finish_open.wav"), 1u);
    EXPECT_EQ(finishArrows(), 1);
    t.Frame(10);
    EXPECT_EQ(finishArrows(), 1) << "the finish is announced once";
    ExpectNoErrors(GetParam());
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelGoalTest, ::testing::ValuesIn(BattleLevels()), LevelCaseName);

} // namespace
} // namespace rs::test
