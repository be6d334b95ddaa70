#pragma once

// Pieces of the big battles that the crowd tests and the battle benchmarks set up alike.
#include "TestEngine.h"
#include "platform/core/World.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <string>

namespace rs::test {

// Recruits copies of the roster's level-1 member (copied while switched off, as the game does) until
// the squad has `members`; the squad must be started.
inline void RecruitUpTo(TestEngine& t, int members) {
    TeamManager* team = TeamManager::instance();
    GameObject* prefab = team->levelPrefabs[0].Get();
    prefab->SetActive(false);
    while (static_cast<int>(team->MemberCount()) < members) {
        GameObject* copy = t.world().Instantiate(*prefab, team->transform().position(), math::kIdentity);
        copy->GetComponent<PlayerController>()->ChangeToTeamObj(nullptr);
        team->AddMember(*copy);
        copy->SetActive(true);
    }
    prefab->SetActive(true);
}

// `towers` enemy towers "T0", "T1", … evenly along x from `fromX` to `toX` at `z` (each scene object
// preceded by a comma).
inline std::string TowerRow(int towers, float fromX, float toX, float z) {
    std::string objects;
    for (int i = 0; i < towers; ++i) {
        const float x =
            fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(std::max(1, towers - 1));
        objects += R"(, {"template": "templates/towers/EnemyTower.json", "name": "T)" + std::to_string(i) +
                   R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) + "]}";
    }
    return objects;
}

} // namespace rs::test
