#pragma once

#include "WholeGame.h"
#include "team/BaseCharacter.h"

#include <gtest/gtest.h>
#include <string>

namespace rs::test {

// A headless engine with every type of the game, for scenes of base fighters: fighters come from the
// base fighter template and get their Init, as their controllers would.
class FighterScene : public ::testing::Test {
protected:
    FighterScene() { InstallWholeGame(t.engine()); }

    // A fighter object spec at `position` with `tag`; `extra` goes into the object (", \"rotation\": …").
    static std::string Fighter(const std::string& name, const std::string& tag, const std::string& position,
                               const std::string& extra = "") {
        return R"({"template": "templates/fighters/BaseFighter.json", "name": ")" + name + R"(", "tag": ")" +
               tag + R"(", "position": )" + position + extra + "}";
    }

    // Loads a scene of these objects (a test failure for each error) and gives every fighter its Init.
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
