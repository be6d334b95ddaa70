#pragma once

// A big squad (level-1 members from a full grid plus recruits) inside a ring of hunting gun bots:
// enough fighters for the parallel plans to run (see TeamManager::PlanMemberSteps and
// BattleManager::PlanBots).
#include "../team/SquadWorld.h"
#include "platform/World.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <cmath>
#include <string>

namespace rs::test {

inline constexpr int kCrowdMembers = 100;
inline constexpr int kCrowdBots = 100;

inline std::string CrowdBattleObjects() {
    std::string objects = R"({"name": "Wallet", "components": [{"type": "CashManager"}]},
        {"name": "Ground", "layer": "Ground", "position": [0, -0.25, 0],
         "components": [{"type": "NavMeshSurface", "size": [120, 0.5, 120]},
                        {"type": "BoxCollider", "size": [120, 0.5, 120]}]},
        {"name": "Finish", "active": false},
        {"name": "Win", "active": false, "children": [{"name": "x1000", "active": false}]},
        {"name": "Lose", "active": false,
         "children": [{"name": "Restart", "active": false}, {"name": "Continue", "active": false}]},
        {"name": "BattleManager", "components": [{"type": "BattleManager",
            "finishArea": {"object": "Finish"}, "winScreen": {"object": "Win"},
            "looseScreen": {"object": "Lose"}}]})";
    for (int i = 0; i < kCrowdBots; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kCrowdBots);
        const float r = 22.0f + static_cast<float>(i % 4) * 4.0f;
        objects += R"(, {"template": "templates/bots/GunBot.json", "name": "B)" + std::to_string(i) +
                   R"(", "position": [)" + std::to_string(r * std::sin(a)) + ", 0, " +
                   std::to_string(r * std::cos(a)) +
                   R"(], "overrides": {"EnemyController": {"activationRadius": 100}}})";
    }
    return objects;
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
