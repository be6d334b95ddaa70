#pragma once

// A big squad (level-1 members from a full grid plus recruits) inside a ring of hunting gun bots:
// enough fighters for the parallel plans to run (see TeamManager::PlanMemberSteps and
// BattleManager::PlanBots).
#include "../team/SquadWorld.h"
#include "platform/World.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <string>

namespace rs::test {

inline constexpr int kCrowdMembers = 100;
inline constexpr int kCrowdBots = 100;

inline std::string CrowdBattleObjects() {
    return BattleFrameObjects() + BotRings(kCrowdBots, 4, 22.0f);
}

struct CrowdBattle {
    TestEngine t;
    bool ok = false;

    CrowdBattle() {
        RegisterSquadModules(t);
        if (!t.LoadScene(SquadScene(CrowdBattleObjects()))) {
            return;
        }
        StartSquad(t, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        TeamManager* team = TeamManager::instance();
        GameObject* prefab = team->levelPrefabs[0].Get();
        prefab->SetActive(false);
        while (static_cast<int>(team->MemberCount()) < kCrowdMembers) {
            GameObject* copy = t.world().Instantiate(*prefab, team->transform().position(), math::kIdentity);
            copy->GetComponent<PlayerController>()->ChangeToTeamObj(nullptr);
            team->AddMember(*copy);
            copy->SetActive(true);
        }
        prefab->SetActive(true);
        ok = true;
    }
};

} // namespace rs::test
