#include "progress/SaveSystem.h"

#include "ProgressScenes.h"
#include "platform/SceneManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

namespace fs = std::filesystem;
using test::ProgressScenes;

constexpr const char* kSaveScene = R"([{"name": "Save", "components": [{"type": "SaveSystem"}]}])";

std::string SaveScene(const std::string& fields) {
    return R"([{"name": "Save", "components": [{"type": "SaveSystem", )" + fields + "}]}]";
}

SaveData Played() {
    SaveData data;
    data.cash = 1234;
    data.actualLevelNumber = 5;
    data.lastLevelIndex = 2;
    data.membersBought = 6;
    data.gridObjs = {3, 0, -1, 0, 2, -1, 0, 0, 1};
    return data;
}

class SaveSystemTest : public ::testing::Test {
protected:
    void TearDown() override { SaveSystem::OverridePlatformIsAndroid(false); }
    ProgressScenes game;
};

TEST_F(SaveSystemTest, FirstStartCreatesTheDefaultFileAtOnce) {
    auto& t = game.Start(kSaveScene);
    SaveSystem* save = SaveSystem::instance();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save, t.Get<SaveSystem>("Save"));
    EXPECT_EQ(save->savePath, game.savePath().string());
    EXPECT_EQ(save->Data(), SaveData{});
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(SaveSystemTest, LoadsTheFileKeepingEmptyCellsAsWritten) {
    ProgressScenes::WriteSave(game.savePath(), Played());
    game.Start(kSaveScene);
    EXPECT_EQ(SaveSystem::instance()->Data(), Played());
}

TEST_F(SaveSystemTest, SceneFieldsNameTheFile) {
    auto& t = game.Start(SaveScene(R"("fileName": "slot", "fileExtension": ".sav")"));
    EXPECT_EQ(t.Get<SaveSystem>("Save")->savePath, (game.dataDir() / "slot.sav").string());
    EXPECT_TRUE(fs::exists(game.dataDir() / "slot.sav"));
    EXPECT_FALSE(fs::exists(game.savePath()));
}

TEST_F(SaveSystemTest, ReloadingSceneZeroKeepsTheFirstComponentAndItsRecord) {
    auto& t = game.Start(kSaveScene);
    SaveSystem* first = SaveSystem::instance();
    first->Data().cash = 999;
    // A different record on disk shows whether the copy reads the file.
    ProgressScenes::WriteSave(game.savePath(), Played());

    SceneManager::LoadScene(1);
    t.Frame();
    SceneManager::LoadScene(0);
    t.Frame(3);
    EXPECT_EQ(SaveSystem::instance(), first);
    EXPECT_EQ(first->Data().cash, 999);
    EXPECT_EQ(t.world().FindObjectsOfType<SaveSystem>().size(), 1u);
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(Played()));
}

TEST_F(SaveSystemTest, NewGameOpensOnTheFirstLevelOnlyWhenEditorLevelLoadIsOff) {
    struct Case {
        bool editorLevelLoad;
        int actualLevelNumber;
        const char* expectedScene;
    };
    for (const Case& c :
         {Case{false, 1, "Level_01"}, Case{false, 2, "MergeGrid"}, Case{true, 1, "MergeGrid"}}) {
        SaveData data;
        data.actualLevelNumber = c.actualLevelNumber;
        ProgressScenes::WriteSave(game.savePath(), data);
        auto& t = game.Start(
            SaveScene(std::string(R"("editorLevelLoad": )") + (c.editorLevelLoad ? "true" : "false")));
        t.Frame(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.expectedScene)
            << "editorLevelLoad " << c.editorLevelLoad << ", level " << c.actualLevelNumber;
    }
}

TEST_F(SaveSystemTest, LosingFocusAndTheGKeySaveGainingFocusDoesNot) {
    auto& t = game.Start(kSaveScene);
    SaveSystem* save = SaveSystem::instance();
    save->Data() = Played();

    t.engine().SetFocus(true);
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
    t.engine().SetFocus(false);
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(Played()));

    save->Data().cash = 7;
    t.Frame();
    EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(game.savePath())).data.cash, 1234);
    t.Key(KeyCode::G);
    t.Frame();
    EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(game.savePath())).data.cash, 7);
    EXPECT_FALSE(fs::exists(game.savePath().string() + ".tmp"));
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(SaveSystemTest, SavingNeverCreatesAMissingFile) {
    auto& t = game.Start(kSaveScene);
    fs::remove(game.savePath());
    SaveSystem::instance()->Data().cash = 5;
    t.engine().SetFocus(false);
    EXPECT_FALSE(fs::exists(game.savePath()));
    EXPECT_TRUE(t.Logged("does not exist"));
    EXPECT_EQ(SaveSystem::instance()->Data().cash, 5);

    // The next start that loads creates it again.
    game.Start(kSaveScene);
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
}

TEST_F(SaveSystemTest, DeleteSaveWithoutLoadingLeavesNoFile) {
    ProgressScenes::WriteSave(game.savePath(), Played());
    auto& t = game.Start(SaveScene(R"("deleteSave": true, "loadSaveOnAwake": false)"));
    EXPECT_FALSE(fs::exists(game.savePath()));
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    SaveSystem::instance()->SaveGame();
    EXPECT_FALSE(fs::exists(game.savePath()));
    EXPECT_EQ(t.Errors().size(), 1u);

    // With loading on as well, the deleted file is replaced by a default one.
    ProgressScenes::WriteSave(game.savePath(), Played());
    game.Start(SaveScene(R"("deleteSave": true)"));
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
}

TEST_F(SaveSystemTest, UndecodableFilesAreMovedAsideNeverOverwritten) {
    const std::string save = game.savePath().string();
    ProgressScenes::Write(save, "first broken file");
    auto& t = game.Start(kSaveScene);
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    EXPECT_EQ(ProgressScenes::Read(save), SaveCodec::Encode(SaveData{}));
    ASSERT_EQ(t.Errors().size(), 1u);
    EXPECT_TRUE(t.Logged("moved it to " + save + ".corrupt"));
    EXPECT_TRUE(t.Logged("at byte 0"));

    // A record of another shape (nine cells expected) is refused the same way.
    auto tenCells = SaveCodec::Encode(Played());
    tenCells[212] = 10;
    tenCells.insert(tenCells.end() - 1, {0, 0, 0, 0});
    ProgressScenes::Write(save, std::string(tenCells.begin(), tenCells.end()));
    auto& again = game.Start(kSaveScene);
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    EXPECT_TRUE(again.Logged(save + ".corrupt.1"));
    EXPECT_TRUE(again.Logged("gridObjs length is 10"));

    // A file too long to be a record is not even read.
    ProgressScenes::Write(save, std::string(1 << 20, '\0'));
    auto& third = game.Start(kSaveScene);
    EXPECT_TRUE(third.Logged("1048576 bytes long"));
    EXPECT_TRUE(fs::exists(save + ".corrupt.2"));
    EXPECT_EQ(ProgressScenes::Read(save), SaveCodec::Encode(SaveData{}));

    const auto text = ProgressScenes::Read(save + ".corrupt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "first broken file");
    EXPECT_EQ(ProgressScenes::Read(save + ".corrupt.1"), tenCells);

    // A folder where the file should be is no file: it cannot be created, and is left alone.
    fs::remove(save);
    fs::create_directory(save);
    auto& fourth = game.Start(kSaveScene);
    EXPECT_TRUE(fourth.Logged("cannot create the save file"));
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    EXPECT_TRUE(fs::is_directory(save));
}

TEST_F(SaveSystemTest, SavePathOnAndroidIsOneFolderUp) {
    struct Case {
        const char* folder;
        bool android;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/data/files", false, "/data/files/s.qwe"}, Case{"/data/files", true, "/data/s.qwe"},
          Case{"/data/files/", true, "/data/s.qwe"}, Case{"/files", true, "/s.qwe"}}) {
        EXPECT_EQ(SaveSystem::SavePathFor(c.folder, "s.qwe", c.android), c.expected)
            << c.folder << " " << c.android;
    }
}

TEST_F(SaveSystemTest, SaveNamesAndDeletionLookInTheDataFolderItselfAlsoOnAndroid) {
    SaveSystem::OverridePlatformIsAndroid(true);
    for (const char* name : {"a.qwe", "b.qwe", "notes.txt", "b.qwe.corrupt"})
        ProgressScenes::Write(game.dataDir() / name, "x");
    auto& t = game.Start(kSaveScene);
    SaveSystem* save = SaveSystem::instance();
    EXPECT_EQ(save->savePath, (game.root() / "zantoquell.qwe").string());
    EXPECT_TRUE(fs::exists(game.root() / "zantoquell.qwe"));
    EXPECT_EQ(save->GetSaveNames(), (std::vector<std::string>{"b.qwe", "a.qwe"}));

    save->DeleteSaveFile("a.qwe");
    EXPECT_FALSE(fs::exists(game.dataDir() / "a.qwe"));
    save->DeleteSaveFile("../zantoquell.qwe");
    EXPECT_TRUE(fs::exists(game.root() / "zantoquell.qwe"));
    EXPECT_TRUE(t.Logged("refuses"));
    save->DeleteSaveFile("missing.qwe");
    save->DeleteSaveFile();
    EXPECT_FALSE(fs::exists(game.root() / "zantoquell.qwe"));
    EXPECT_EQ(t.Errors().size(), 1u);
}

} // namespace
} // namespace rs
