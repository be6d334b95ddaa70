#pragma once

// The set-up the level tests share: the whole game (every type, every engine system) over the real
// build list, started in scene 0 as the game starts, so that the save component and the wallet live
// across the loads of the battle levels, as they do for a player on a new save.

#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace rs::test {

// The battle levels of the build list (every scene but the merge grid), by scene name, in the order
// of the cycle (the play order). Read from assets/build.json, so a level added there is tested without a
// rebuild.
std::vector<std::string> BattleLevels();

// A test name from a scene name ("Level_07" stays as it is).
std::string LevelCaseName(const ::testing::TestParamInfo<std::string>& param);

// The fixture itself, for a test over every level (LevelFixture) or one test case per level
// (LevelParamFixture, whose parameter is the scene name).
template <class Base> class BasicLevelFixture : public Base {
protected:
    void SetUp() override { ASSERT_TRUE(StartWholeGame(t)); }

    // The battle scenes 1 … N − 1 with their names, in the order they are played.
    std::vector<std::pair<int, std::string>> Levels() {
        std::vector<std::pair<int, std::string>> levels;
        for (int index : t.engine().PlayOrder()) {
            levels.emplace_back(index, t.engine().Scenes()[static_cast<size_t>(index)].name);
        }
        return levels;
    }

    // Loads battle scene `index` and runs `frames` frames; false (with a failure) if it does not load.
    bool LoadLevel(int index, int frames) {
        if (!t.engine().LoadSceneNow(index)) {
            ADD_FAILURE() << "scene " << index << " does not load";
            return false;
        }
        t.Frame(frames);
        return true;
    }

    // Every error logged so far as a failure of `during`; the log is then cleared.
    void ExpectNoErrors(const std::string& during) {
        for (const std::string& e : t.Errors()) {
            ADD_FAILURE() << during << ": " << e;
        }
        t.ClearLog();
    }

    TestEngine t;
};

using LevelFixture = BasicLevelFixture<::testing::Test>;
using LevelParamFixture = BasicLevelFixture<::testing::TestWithParam<std::string>>;

} // namespace rs::test
