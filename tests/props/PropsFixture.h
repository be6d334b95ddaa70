#pragma once

#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/TypeRegistry.h"
#include "platform/animation/AnimationModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "props/PropsModule.h"
#include "team/BaseCharacter.h"
#include "team/CharacterAnimationScript.h"
#include "weapons/WeaponsModule.h"

#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// A headless engine with physics, the fighter base and the props; fighters come from the base
// fighter template and are given their Init, as their controllers would.
class PropsFixture : public ::testing::Test {
protected:
    PropsFixture() { test::InstallWholeGame(t.engine()); }

    // A fighter object spec at `position` with `tag`.
    static std::string Fighter(const std::string& name, const std::string& tag, const std::string& position) {
        return R"({"template": "templates/fighters/BaseFighter.json", "name": ")" + name + R"(", "tag": ")" +
               tag + R"(", "position": )" + position + "}";
    }

    bool Load(const std::string& objects) {
        if (!t.LoadScene(R"({"objects": [)" + objects + "]}")) {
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
