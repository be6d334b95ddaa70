#pragma once

// A big squad (level-1 members from a full grid plus recruits) inside a ring of hunting gun bots.
#include "../team/SquadWorld.h"
#include "BattleSetups.h"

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
        RecruitUpTo(t, kCrowdMembers);
        ok = true;
    }
};

} // namespace rs::test
