/*
 * Gives weapon tests an engine with the whole game installed and scenes put together from JSON
 * text. A test joins Fighter() specs with commas, hands them to Load() and then reaches the
 * results through F(), Projectiles() and `t`.
 */
#pragma once

#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/World.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "team/BaseCharacter.h"
#include "team/CameraShake.h"
#include "team/CharacterAnimationScript.h"
#include "weapons/BaseAmmo.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponsModule.h"

#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// An engine with physics, animation, particles and audio, the fighter base and the weapons.
class WeaponsFixture : public ::testing::Test {
protected:
    WeaponsFixture() { test::InstallWholeGame(t.engine()); }

    // A base fighter object spec for a scene: name, tag, position and extra overrides of its parts.
    static std::string Fighter(const std::string& name, const std::string& tag, const std::string& position,
                               const std::string& overrides = "") {
        // `position` is pasted in unquoted, so it must be a JSON array. `overrides` is the inside
        // of an object, such as "Gun:GunSmall": {"cooldown": 0.5}.
        return R"({"template": "templates/fighters/BaseFighter.json", "name": ")" + name + R"(", "tag": ")" +
               tag + R"(", "position": )" + position +
               (overrides.empty() ? "" : R"(, "overrides": {)" + overrides + "}") + "}";
    }
    bool Load(const std::string& objects) {
        if (!t.LoadScene(R"({"objects": [)" + objects + "]}")) {
            return false;
        }
        // Init runs only after the whole scene has loaded, and not at all when loading fails.
        for (BaseCharacter* fighter : t.world().FindObjectsOfType<BaseCharacter>()) {
            fighter->Init();
        }
        return true;
    }
    // The lookup is dereferenced unchecked, so `name` must belong to a loaded fighter.
    BaseCharacter& F(const std::string& name) { return *t.Get<BaseCharacter>(name); }
    std::vector<BaseAmmo*> Projectiles() { return t.world().FindObjectsOfType<BaseAmmo>(); }

    TestEngine t;
};

} // namespace rs::test
