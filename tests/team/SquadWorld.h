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
#include <cmath>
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

// What a battle scene needs around its fighters (scene objects, comma-separated): the wallet, a
// walkable floor `ground` metres square, and the battle manager with its finish area and end screens;
// `manager` adds fields to the BattleManager.
inline std::string BattleFrameObjects(int ground = 120, const std::string& manager = "") {
    const std::string size = std::to_string(ground);
    return R"({"name": "Wallet", "components": [{"type": "CashManager"}]},
        {"name": "Ground", "layer": "Ground", "position": [0, -0.25, 0],
         "components": [{"type": "NavMeshSurface", "size": [)" +
           size + ", 0.5, " + size + R"(]},
                        {"type": "BoxCollider", "size": [)" +
           size + ", 0.5, " + size + R"(]}]},
        {"name": "Finish", "active": false},
        {"name": "Win", "active": false, "children": [{"name": "x1000", "active": false}]},
        {"name": "Lose", "active": false,
         "children": [{"name": "Restart", "active": false}, {"name": "Continue", "active": false}]},
        {"name": "BattleManager", "components": [{"type": "BattleManager",
            "finishArea": {"object": "Finish"}, "winScreen": {"object": "Win"},
            "looseScreen": {"object": "Lose"})" +
           (manager.empty() ? "" : ", " + manager) + "}]}";
}

// `bots` gun bots "B0", "B1", … awake from 100 m, spread evenly over `rings` rings 4 m apart from
// `inner` metres around the origin (each scene object preceded by a comma).
inline std::string BotRings(int bots, int rings, float inner) {
    std::string objects;
    for (int i = 0; i < bots; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(bots);
        const float r = inner + static_cast<float>(i % rings) * 4.0f;
        objects += R"(, {"template": "templates/bots/GunBot.json", "name": "B)" + std::to_string(i) +
                   R"(", "position": [)" + std::to_string(r * std::sin(a)) + ", 0, " +
                   std::to_string(r * std::cos(a)) +
                   R"(], "overrides": {"EnemyController": {"activationRadius": 100}}})";
    }
    return objects;
}

// Writes the grid into the live save record and activates "PlayerTeam".
inline void StartSquad(TestEngine& t, const std::array<int32_t, 9>& grid) {
    SaveSystem::instance()->Data().gridObjs = grid;
    FindAnywhere(t.world(), "PlayerTeam")->SetActive(true);
}

} // namespace rs::test
