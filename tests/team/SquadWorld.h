#pragma once
// A headless engine with every module the squad needs, and scenes built around "PlayerTeam".
#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "progress/SaveSystem.h"
#include "team/TeamModule.h"
#include "weapons/WeaponsModule.h"

#include <array>
#include <string>

namespace rs::test {

inline void RegisterSquadModules(TestEngine& t) {
    test::InstallWholeGame(t.engine());
}

// The six member templates, level 1 first.
inline std::string LevelPrefabs(int count = 6) {
    std::string list = "[";
    for (int level = 1; level <= count; ++level) {
        list += std::string(level > 1 ? ", " : "") + R"({"template": "templates/team/Member_)" +
                std::to_string(level) + R"(.json"})";
    }
    return list + "]";
}

// Save component, a camera looking along +z from behind, the screen canvas with the joystick, and
// the squad object "PlayerTeam" (inactive, so that the test sets the grid before the roster reads
// it). `roster` adds fields to the TeamManager; `objects` adds scene objects after the squad.
inline std::string SquadScene(const std::string& objects = "", const std::string& roster = "",
                              const std::string& prefabs = LevelPrefabs()) {
    return R"({"objects": [
      {"name": "SaveSystem", "components": [{"type": "SaveSystem"}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10],
       "components": [{"type": "Camera"},
                      {"type": "CameraFollow", "followSensitivity": 50, "offset": [0, 10, -10],
                       "maxLeadYDistance": 2, "maxLeadZDistance": 3,
                       "deathCameraController": {"object": "Main Camera", "component": "DeathCameraController"}},
                      {"type": "DeathCameraController"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "RectTransform"}],
       "children": [{"template": "templates/ui/joystick.json", "name": "Joystick"}]},
      {"name": "PlayerTeam", "tag": "Player", "active": false,
       "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                      {"type": "TeamController", "joystick": {"object": "Canvas/Joystick", "component": "JoystickUI"}},
                      {"type": "TeamManager", "levelPrefabs": )" +
           prefabs + roster + R"(}]})" + (objects.empty() ? "" : ",\n" + objects) + R"(
    ]})";
}

// Writes the grid into the live save record and activates "PlayerTeam".
inline void StartSquad(TestEngine& t, const std::array<int32_t, 9>& grid) {
    SaveSystem::instance()->Data().gridObjs = grid;
    FindAnywhere(t.world(), "PlayerTeam")->SetActive(true);
}

} // namespace rs::test
