#pragma once

// Every engine module and game subsystem registered and installed on a test engine, the way the game
// program does it (src/game/GameModules). Test programs using it link rs_game_modules.

#include "TestEngine.h"
#include "game/GameModules.h"

namespace rs::test {

inline void InstallWholeGame(Engine& engine) {
    RegisterAllTypes();
    InstallSystems(engine);
}

// The whole game started as a player starts it: scene 0 (the merge grid, whose save component and
// wallet then live across the loads of later scenes) loaded and `frames` frames run. False when scene
// 0 does not load.
inline bool StartWholeGame(TestEngine& t, int frames = 1) {
    InstallWholeGame(t.engine());
    if (!t.engine().LoadSceneNow(0)) {
        return false;
    }
    t.Frame(frames);
    return true;
}

} // namespace rs::test
