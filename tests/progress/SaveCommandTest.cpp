#include "progress/SaveCommand.h"

#include "ProgressScenes.h"

#include <gtest/gtest.h>
#include <sstream>

namespace rs {
namespace {

TEST(SaveCommand, ShowPrintsTheRecordOfTheDataFolder) {
    test::ProgressScenes game;
    auto& t = game.Start("[]");
    std::ostringstream out;
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged("cannot open"));

    SaveData data;
    data.cash = -3;
    data.gridObjs = {1, 2, 3, 0, -1, 0, 0, 0, 9};
    test::ProgressScenes::WriteSave(game.savePath(), data);
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 0);
    EXPECT_EQ(out.str(), R"({"cash":-3,"actualLevelNumber":1,"lastLevelIndex":1,"membersBought":0,)"
                         R"("gridObjs":[1,2,3,0,-1,0,0,0,9]})"
                         "\n");

    test::ProgressScenes::Write(game.savePath(), "junk");
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged("is not a save record"));
    EXPECT_EQ(SaveCommand::Run({"wipe"}, out), 1);
}

} // namespace
} // namespace rs
