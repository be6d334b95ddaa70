/*
 * Drives the save command in-process against a throw-away data folder and judges it by its return
 * code, its output stream, the log and the files left behind. Showing goes through Run and is
 * tried on a missing, a good, an undecodable and a misplaced save. Resetting is called directly,
 * so that the test can supply the input stream, first while the folder's lock is held and then
 * after it is released.
 */
#include "progress/SaveCommand.h"

#include "ProgressScenes.h"
#include "platform/os/DataFolderLock.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>
#include <sstream>

namespace rs {
namespace {

TEST(SaveCommand, ShowPrintsTheRecordOfTheDataFolder) {
    test::ProgressScenes game;
    auto& t = game.Start("[]");
    std::ostringstream out;
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged("no save file at " + game.savePath().string()));

    SaveData data;
    data.cash = -3;
    data.gridObjs = {1, 2, 3, 0, -1, 0, 0, 0, 9};
    test::ProgressScenes::WriteSave(game.savePath(), data);
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 0);
    // The stream is not cleared after the failed call above, so comparing the whole text also
    // shows that the failure printed nothing here.
    EXPECT_EQ(out.str(), R"({"cash":-3,"actualLevelNumber":1,"lastLevelIndex":1,"membersBought":0,)"
                         R"("gridObjs":[1,2,3,0,-1,0,0,0,9]})"
                         "\n");

    test::ProgressScenes::Write(game.savePath(), "junk");
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged("is not a save record"));
    EXPECT_EQ(SaveCommand::Run({"wipe"}, out), 1);

    std::filesystem::remove(game.savePath());
    // A folder at the save path exists but cannot be read as a file, so it gets a message of its
    // own.
    std::filesystem::create_directory(game.savePath());
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged(game.savePath().string() + " is a folder, not a save file"));
}

TEST(SaveCommand, ShowingAMissingFolderCreatesNothing) {
    test::ProgressScenes game;
    auto& t = game.Start("[]");
    const std::string missing = (game.root() / "missing").string();
    // The path is switched after the engine has started, because the start itself uses the folder
    // that the fixture created.
    Files::UseDataPathForReading(missing);
    std::ostringstream out;
    EXPECT_EQ(SaveCommand::Run({"show"}, out), 1);
    EXPECT_TRUE(t.Logged("the data folder " + missing + " does not exist"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(SaveCommand, ResetWaitsForNoGameAndKeepsTheOldFile) {
    test::ProgressScenes game;
    auto& t = game.Start("[]");
    SaveData played;
    played.cash = 1234;
    test::ProgressScenes::WriteSave(game.savePath(), played);
    // The input is empty, so a reset that asked for an answer would get none.
    std::istringstream in;
    std::ostringstream out;
    {
        // The game running on the folder holds its lock.
        DataFolderLock running;
        std::string error;
        ASSERT_TRUE(running.Acquire(game.dataDir().string(), error)) << error;
        EXPECT_EQ(SaveCommand::Reset(true, out, in), 1);
        EXPECT_TRUE(t.Logged("another copy of the game"));
        // A refused reset must leave the played record on disk as it was.
        EXPECT_EQ(SaveCodec::Decode(test::ProgressScenes::Read(game.savePath())).data, played);
    }
    // The lock went out of scope with the block, so the same call now succeeds.
    EXPECT_EQ(SaveCommand::Reset(true, out, in), 0);
    EXPECT_EQ(SaveCodec::Decode(test::ProgressScenes::Read(game.savePath())).data, SaveData{});
    EXPECT_EQ(SaveCodec::Decode(test::ProgressScenes::Read(game.savePath().string() + ".bak")).data, played);
}

} // namespace
} // namespace rs
