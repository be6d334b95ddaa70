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

} // namespace rs::test
