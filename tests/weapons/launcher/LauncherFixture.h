#pragma once

#include "FighterScene.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/TypeRegistry.h"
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
class LauncherFixture : public FighterScene {
protected:
    LauncherFixture() {
        Bomb::damage = 50;
        Bomb::explosionRadius = 5.0f;
        Bomb::explosionForce = 20.0f;
        Bomb::speed = 15.0f;
    }

    static std::string BombAt(const std::string& name, const std::string& position,
                              const std::string& rotation = "[0, 0, 0]") {
        return R"({"template": "templates/bombs/Bomb.json", "name": ")" + name + R"(", "position": )" +
               position + R"(, "rotation": )" + rotation + "}";
    }
};

} // namespace rs::test
