#pragma once

// A headless engine with every module the battle needs, and scene pieces for the battle tests.
#include "../team/SquadWorld.h"
#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "team/TeamModule.h"
#include "weapons/WeaponsModule.h"

#include <string>

namespace rs::test {

class BattleWorld {
public:
    BattleWorld() { test::InstallWholeGame(t.engine()); }

    // Save record and wallet (no save file read), a walkable floor, the manager with a finish area
    // and a win screen, and `extra` objects (JSON objects, comma-separated) after them.
    bool Load(const std::string& manager, const std::string& extra) {
        std::string scene = R"({"objects": [
            {"name": "Save", "components": [{"type": "SaveSystem", "loadSaveOnAwake": false}]},
            )" + BattleFrameObjects(120, manager);
        if (!extra.empty()) {
            scene += ",\n" + extra;
        }
        scene += "]}";
        return t.LoadScene(scene);
    }

    TestEngine t;
};

// A scene object from a template with a name, position and EnemyController overrides.
inline std::string Bot(const std::string& templ, const std::string& name, const std::string& position,
                       const std::string& controller = "", bool active = true) {
    return R"({"template": "templates/bots/)" + templ + R"(.json", "name": ")" + name + R"(", "position": )" +
           position + (active ? "" : R"(, "active": false)") + R"(, "overrides": {"EnemyController": {)" +
           controller + "}}}";
}

} // namespace rs::test
