// The fighters' plans worked out on worker threads (the squad members' moves and aims, the bots'
// search for their nearest member) give the same battle as one thread: a big squad marching through
// a ring of hunting bots, played once on one thread and once on four, ends in the same scene.
#include "CrowdBattle.h"
#include "platform/core/Parallel.h"
#include "platform/core/SceneDumper.h"
#include "team/TeamController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace rs {
namespace {

// The scene without instance ids (the second run's objects get new ones).
void StripIds(nlohmann::json& j) {
    if (j.is_object()) {
        j.erase("instanceId");
        for (auto& [key, value] : j.items()) {
            StripIds(value);
        }
    } else if (j.is_array()) {
        for (auto& value : j) {
            StripIds(value);
        }
    }
}

nlohmann::json Play(int threads) {
    Parallel::SetThreadCount(threads);
    test::CrowdBattle battle;
    EXPECT_TRUE(battle.ok);
    if (!battle.ok) {
        return {};
    }
    // March to the right through the ring for a while, then stand and fight.
    TeamController* steering = TeamController::instance();
    steering->SetMoveDirection({1, 0, 0});
    steering->moveCoef = 1.0f;
    battle.t.Frame(150);
    steering->moveCoef = 0.0f;
    battle.t.Frame(100);
    nlohmann::json dump = SceneDumper::Dump(battle.t.world());
    StripIds(dump);
    Parallel::SetThreadCount(1);
    return dump;
}

TEST(ParallelSteps, ABattleOnFourThreadsEndsAsOnOne) {
    const nlohmann::json single = Play(1);
    const nlohmann::json parallel = Play(4);
    ASSERT_FALSE(single.is_null());
    // The battle happened: members hold targets and shots fly (a dump of a still scene proves nothing).
    const std::string text = single.dump();
    EXPECT_NE(text.find("\"isUnderAttackCount\":1,"), std::string::npos);
    EXPECT_NE(text.find("\"name\":\"Bullet"), std::string::npos);
    EXPECT_EQ(single.dump(), parallel.dump());
}

} // namespace
} // namespace rs
