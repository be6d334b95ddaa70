#pragma once

#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/TypeRegistry.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "team/BaseCharacter.h"
#include "team/TeamModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/LauncherModule.h"

#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// A headless engine with physics and every gameplay type the bombs and the launcher meet. Fighters
// come from the base fighter template and get their Init, as their controllers would. The bombs'
// shared values are put back to their initial ones for every test.
class LauncherFixture : public ::testing::Test {
protected:
    LauncherFixture() {
        test::InstallWholeGame(t.engine());
        Bomb::damage = 50;
        Bomb::explosionRadius = 5.0f;
        Bomb::explosionForce = 20.0f;
        Bomb::speed = 15.0f;
    }

    static std::string Fighter(const std::string& name, const std::string& tag, const std::string& position,
                               const std::string& extra = "") {
        return R"({"template": "templates/fighters/BaseFighter.json", "name": ")" + name + R"(", "tag": ")" +
               tag + R"(", "position": )" + position + extra + "}";
    }
    static std::string BombAt(const std::string& name, const std::string& position,
                              const std::string& rotation = "[0, 0, 0]") {
        return R"({"template": "templates/bombs/Bomb.json", "name": ")" + name + R"(", "position": )" +
               position + R"(, "rotation": )" + rotation + "}";
    }

    bool Load(const std::string& objects) {
        if (!t.LoadScene(R"({"objects": [)" + objects + "]}")) {
            for (const std::string& e : t.Errors()) {
                ADD_FAILURE() << e;
            }
            return false;
        }
        for (BaseCharacter* fighter : t.world().FindObjectsOfType<BaseCharacter>()) {
            fighter->Init();
        }
        return true;
    }

    int Health(const std::string& name) { return t.Get<BaseCharacter>(name)->Health(); }

    TestEngine t;
};

} // namespace rs::test
