/*
 * Exercises the save system from its first start to its last write, on real files in a folder made
 * for each test. A test usually puts a file at the save path, starts an engine whose scene holds
 * the component, changes the live record and then reads the file back. Writes may still be in
 * progress when a frame or an exit call returns, so tests wait for them before reading. Much of
 * the rest deals with files that cannot be used: depending on the reason they are moved aside,
 * left in place with progress kept in a session file beside them, or corrected.
 */
#include "progress/SaveSystem.h"

#include "ProgressScenes.h"
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs {
namespace {

namespace fs = std::filesystem;
using test::ProgressScenes;

constexpr const char* kSaveScene = R"([{"name": "Save", "components": [{"type": "SaveSystem"}]}])";

// The fields follow a comma in the JSON, so the argument must hold at least one of them.
std::string SaveScene(const std::string& fields) {
    return R"([{"name": "Save", "components": [{"type": "SaveSystem", )" + fields + "}]}]";
}

// A record whose values are all in range, so loading returns it unchanged. It differs from the
// defaults in cash, level number and members bought, which lets a test tell a loaded or saved
// record from a fresh one.
SaveData Played() {
    SaveData data;
    data.cash = 1234;
    data.actualLevelNumber = 5;
    data.lastLevelIndex = 1; // the test build has one level
    data.membersBought = 6;
    data.gridObjs = {3, 0, -1, 0, 2, -1, 0, 0, 1};
    return data;
}

class SaveSystemTest : public ::testing::Test {
protected:
    // The platform override is static; without this reset, an Android test would change the save
    // path of the tests after it.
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
    // No frame has run and nothing is waited for, so the default file must be complete by the time
    // the scene is loaded.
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
    // This value exists only in memory for now. If the component made by the second load of scene
    // 0 took over or read the file, cash would be 1234 instead of 999.
    first->Data().cash = 999;
    // A different record on disk shows whether the copy reads the file.
    ProgressScenes::WriteSave(game.savePath(), Played());

    SceneManager::LoadScene(1);
    t.Frame();
    SceneManager::LoadScene(0);
    // The extra frames give the duplicate time to be destroyed before the components are counted.
    t.Frame(3);
    EXPECT_EQ(SaveSystem::instance(), first);
    EXPECT_EQ(first->Data().cash, 999);
    EXPECT_EQ(t.world().FindObjectsOfType<SaveSystem>().size(), 1u);
    // The first component wrote its own record; the copy read nothing.
    first->WaitForSaves();
    EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(game.savePath())).data, first->Data());
}

// A record still at level 1 counts as a new game and goes straight to the level scene. Level 2
// stays on the merge grid, and so does level 1 when editorLevelLoad is on.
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
        // The previous pass's engine still exists here and is shut down inside Start, so this
        // relies on its shutdown leaving the new file alone.
        ProgressScenes::WriteSave(game.savePath(), data);
        auto& t = game.Start(
            SaveScene(std::string(R"("editorLevelLoad": )") + (c.editorLevelLoad ? "true" : "false")));
        t.Frame(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.expectedScene)
            << "editorLevelLoad " << c.editorLevelLoad << ", level " << c.actualLevelNumber;
    }
}

// The save file's record once the writer is done.
SaveData Saved(const ProgressScenes& game) {
    // Without a live component there is nothing to wait for and the file is read as it stands. It
    // must exist and decode.
    if (SaveSystem* save = SaveSystem::instance())
        save->WaitForSaves();
    return SaveCodec::Decode(ProgressScenes::Read(game.savePath())).data;
}

TEST_F(SaveSystemTest, EveryChangeIsSavedAtTheEndOfItsFrame) {
    auto& t = game.Start(kSaveScene);
    SaveSystem* save = SaveSystem::instance();
    t.Frame(3);
    const auto modified = fs::last_write_time(game.savePath());
    save->Data() = Played();
    // Saved waits for pending writes first, so finding the defaults means that no write had been
    // started, not that one was still on its way.
    EXPECT_EQ(Saved(game), SaveData{}); // not before the frame ends
    t.Frame();
    EXPECT_EQ(Saved(game), Played());

    // One cell is changed through the reference with no call to announce it, so the end of the
    // frame has to notice the difference by itself.
    save->Data().gridObjs[1] = 4; // a merge writes the live grid in place
    t.Frame();
    EXPECT_EQ(Saved(game).gridObjs[1], 4);
    // Frames without a change write nothing.
    const auto written = fs::last_write_time(game.savePath());
    t.Frame(5);
    save->WaitForSaves();
    EXPECT_EQ(fs::last_write_time(game.savePath()), written);
    EXPECT_NE(written, modified);
    // A finished write must leave no temporary file next to the save.
    for (const auto& entry : fs::directory_iterator(game.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(SaveSystemTest, EveryWayOutSavesAtOnceGainingFocusDoesNot) {
    struct Case {
        const char* what;
        void (*leave)(test::TestEngine&);
        bool saves;
    };
    const Case cases[] = {
        {"focus gained", [](test::TestEngine& t) { t.engine().SetFocus(true); }, false},
        {"focus lost", [](test::TestEngine& t) { t.engine().SetFocus(false); }, true},
        {"paused", [](test::TestEngine& t) { t.engine().SetPaused(true); }, true},
        {"quit", [](test::TestEngine& t) { t.engine().Quit(); }, true},
    };
    // The file is removed first so that Start writes the defaults; a way out that does not save
    // then reads back as SaveData{}. No frame runs between the change and the exit call, so the
    // save at the end of a frame cannot produce the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(game.savePath());
        auto& t = game.Start(kSaveScene);
        SaveSystem::instance()->Data() = Played();
        c.leave(t);
        EXPECT_EQ(Saved(game), c.saves ? Played() : SaveData{});
    }
}

TEST_F(SaveSystemTest, ASaveFileRemovedWhileTheGameRunsIsWrittenAgain) {
    auto& t = game.Start(kSaveScene);
    fs::remove(game.savePath());
    // The changed value makes the end of the frame save, and that save finds the file gone.
    SaveSystem::instance()->Data().cash = 5;
    t.Frame();
    SaveSystem::instance()->WaitForSaves();
    ASSERT_TRUE(fs::exists(game.savePath()));
    EXPECT_EQ(Saved(game).cash, 5);
    EXPECT_TRUE(t.Logged("was removed while the game ran; writing it again"));

    // Removed and nothing changed since: the next save on the way out writes it.
    fs::remove(game.savePath());
    // The record equals the one last written, so comparing records alone would skip this save; the
    // absence of the file has to count as well.
    t.engine().Quit();
    EXPECT_EQ(Saved(game).cash, 5);
    EXPECT_TRUE(t.Errors().empty());
}

// Deleting and loading are separate switches. With loading off, the defaults are used but do not
// count as a change, so two frames pass without a file appearing.
TEST_F(SaveSystemTest, DeleteSaveWithoutLoadingStartsFromTheDefaultsUnsaved) {
    ProgressScenes::WriteSave(game.savePath(), Played());
    auto& t = game.Start(SaveScene(R"("deleteSave": true, "loadSaveOnAwake": false)"));
    t.Frame(2);
    EXPECT_FALSE(fs::exists(game.savePath()));
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    // Once the game saves, the file is there again.
    SaveSystem::instance()->SaveGame();
    SaveSystem::instance()->WaitForSaves();
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
    EXPECT_TRUE(t.Errors().empty());

    // With loading on as well, the deleted file is replaced by a default one.
    ProgressScenes::WriteSave(game.savePath(), Played());
    // Loading is left at its default here, which is on, so the start goes on to create a file
    // after deleting the old one.
    game.Start(SaveScene(R"("deleteSave": true)"));
    EXPECT_EQ(SaveSystem::instance()->Data(), SaveData{});
    EXPECT_EQ(ProgressScenes::Read(game.savePath()), SaveCodec::Encode(SaveData{}));
}

// Three bad files are met one after another at the same path. Each is renamed to the next free
// name, .corrupt, .corrupt.1 and .corrupt.2, and a default record takes its place, so an earlier
// copy is not lost to a later one.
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
    // The length is raised from 9 to 10 and four zero bytes, one more 32-bit cell, go in before
    // the final byte. Length and contents agree, so the refusal comes from the cell count and not
    // from a truncated record.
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

    // The first copy is read last, after two more files were moved aside, to show that its bytes
    // survived.
    const auto text = ProgressScenes::Read(save + ".corrupt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "first broken file");
    EXPECT_EQ(ProgressScenes::Read(save + ".corrupt.1"), tenCells);
}

// Plays a session on whatever stands at the save path: a purchase, then quitting.
void PlayASession(ProgressScenes& game) {
    auto& t = game.Start(kSaveScene);
    // The purchase is added to whatever was loaded, so the count shows whether a session continued
    // an earlier one or began from the defaults.
    SaveSystem::instance()->Data().membersBought += 1;
    t.Frame();
    t.engine().Quit();
}

TEST_F(SaveSystemTest, WhatStandsInTheFilesPlaceIsNamedAndTheSessionIsKeptBeside) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
        std::string said;
        // The checks look at the entry itself through symlink_status; following a dangling link
        // would report that nothing is there.
        bool (*stillThere)(const fs::path&);
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder is in its place",
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); },
         "a link to " + game.savePath().string() + ".gone, which does not exist",
         [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "a named pipe is in its place",
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
    };
    // The session file sits beside the save path under its own suffix, so progress can be kept
    // without touching what blocks the path.
    const fs::path session = game.savePath().string() + SaveSystem::kSessionSuffix;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The obstacle may be a folder, hence remove_all. The session file goes too, or the next
        // case would continue the count of the one before.
        fs::remove_all(game.savePath());
        fs::remove(session);
        // The named pipe has no writer, and an ordinary blocking open for reading would hang on
        // it, so the kind of entry has to be found out before it is opened.
        c.make(game.savePath());
        PlayASession(game);
        EXPECT_TRUE(game.engine().Logged(c.said));
        EXPECT_TRUE(game.engine().Logged("this session's progress is saved in " + session.string()));
        // The bare system error would not tell the player what is in the way, so it must not show
        // up in the log.
        EXPECT_FALSE(game.engine().Logged("File exists"));
        EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(session)).data.membersBought, 1);

        // The next start in the same state goes on from the kept session.
        PlayASession(game);
        // The first session went from 0 to 1. The second loads that 1 from the session file and
        // adds another, giving 2 rather than 1 again.
        EXPECT_EQ(SaveSystem::instance()->Data().membersBought, 2);
        EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(session)).data.membersBought, 2);
        EXPECT_TRUE(c.stillThere(game.savePath()));
    }
}

// A file that cannot be read may still hold good progress, so unlike an undecodable one it is
// neither renamed nor replaced. The session goes to the file beside it.
TEST_F(SaveSystemTest, AnUnreadableFileIsLeftInPlaceNeverOverwritten) {
    struct Case {
        const char* what;
        std::string said;
    };
    // Root reads any file whatever its mode: the permission case then reads as the nobody user.
    const bool root = ::geteuid() == 0;
    const Case cases[] = {{"permission denied", "Permission denied"}, {"I/O error", "Input/output error"}};
    const fs::path session = game.savePath().string() + SaveSystem::kSessionSuffix;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(game.savePath());
        fs::remove(session);
        std::vector<std::uint8_t> before;
        const bool permission = std::string(c.what) == "permission denied";
        if (permission) {
            ProgressScenes::WriteSave(game.savePath(), Played());
            before = ProgressScenes::Read(game.savePath());
            fs::permissions(game.savePath(), fs::perms::none);
            // The other user needs to pass through both folders and to create the session file in
            // the inner one, so both are opened up.
            fs::permissions(game.root(), fs::perms::all);
            fs::permissions(game.dataDir(), fs::perms::all);
            // setfsuid returns the previous id and reports no failure, so a second call is needed
            // to learn whether the switch took effect. It covers the calling thread and threads
            // started from it later, and so has to come before the engine starts.
            if (root) {
                ::setfsuid(65534);
                // setfsuid(-1) changes nothing and tells the current value.
                if (::setfsuid(static_cast<uid_t>(-1)) != 65534) {
                    ::setfsuid(0);
                    std::cout << "note: cannot read as another user here (no CAP_SETUID); permission case "
                                 "not run\n";
                    continue;
                }
            }
        } else {
            // Reading this file fails with EIO at its first byte.
            fs::create_symlink("/proc/self/mem", game.savePath());
        }
        PlayASession(game);
        // Root's file rights are needed again for the permission changes below and for the tests
        // that follow.
        if (permission && root)
            ::setfsuid(0);
        auto& t = game.engine();
        EXPECT_TRUE(t.Logged("cannot read the save file")) << c.said;
        EXPECT_TRUE(t.Logged(c.said));
        EXPECT_TRUE(t.Logged("it is left as it is and not written over"));
        EXPECT_FALSE(fs::exists(game.savePath().string() + ".corrupt"));
        // The count is 1 and not 7: the 6 members in the unreadable record were not loaded, and
        // the session began from the defaults.
        EXPECT_EQ(SaveCodec::Decode(ProgressScenes::Read(session)).data.membersBought, 1);
        if (permission) {
            // Read access is given back only to compare the bytes with those taken before the
            // session.
            fs::permissions(game.savePath(), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(ProgressScenes::Read(game.savePath()), before);
        } else {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(game.savePath())));
        }
    }
}

TEST_F(SaveSystemTest, ValuesOutOfRangeAreBroughtIntoRangeWithOneLineEach) {
    constexpr int kScenes = 7; // the merge grid and six levels
    constexpr std::int32_t kHuge = 2147483647;
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int.
    constexpr std::int32_t kLowest = -2147483647 - 1;
    struct Case {
        const char* what;
        void (*set)(SaveData&);
        // The repair depends on the field. Members, cash and level number above their limits drop
        // to the maximum, a bad level index returns to the default, negative cash becomes 0 and a
        // huge unit level empties its cell.
        SaveData expected;
        const char* said;
    };
    // Applies one change to a default record, so a case names just the field it is about and the
    // comparison also shows that the other fields were left alone.
    auto with = [](void (*set)(SaveData&)) {
        SaveData data;
        set(data);
        return data;
    };
    const Case cases[] = {
        {"membersBought huge", [](SaveData& d) { d.membersBought = kHuge; },
         with([](SaveData& d) { d.membersBought = SaveSystem::kMaxMembersBought; }),
         "membersBought 2147483647"},
        {"membersBought negative", [](SaveData& d) { d.membersBought = -4; }, SaveData{}, "membersBought -4"},
        {"lastLevelIndex past the build", [](SaveData& d) { d.lastLevelIndex = 99; }, SaveData{},
         "lastLevelIndex 99 is not a level of this build (1 to 6)"},
        {"lastLevelIndex on the grid", [](SaveData& d) { d.lastLevelIndex = 0; }, SaveData{},
         "lastLevelIndex 0"},
        {"lastLevelIndex negative", [](SaveData& d) { d.lastLevelIndex = -3; }, SaveData{},
         "lastLevelIndex -3"},
        {"cash negative", [](SaveData& d) { d.cash = kLowest; }, with([](SaveData& d) { d.cash = 0; }),
         "cash -2147483648"},
        {"cash huge", [](SaveData& d) { d.cash = kHuge; },
         with([](SaveData& d) { d.cash = SaveSystem::kMaxCash; }), "cash 2147483647"},
        {"level number zero", [](SaveData& d) { d.actualLevelNumber = 0; }, SaveData{},
         "actualLevelNumber 0"},
        {"level number huge", [](SaveData& d) { d.actualLevelNumber = kHuge; },
         with([](SaveData& d) { d.actualLevelNumber = SaveSystem::kMaxLevelNumber; }), "actualLevelNumber"},
        {"unit level huge", [](SaveData& d) { d.gridObjs[4] = kHuge; },
         with([](SaveData& d) { d.gridObjs[4] = 0; }), "gridObjs[4] 2147483647"},
        {"cell below -1", [](SaveData& d) { d.gridObjs[0] = -7; }, SaveData{}, "gridObjs[0] -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData data = with(c.set);
        const auto lines = SaveSystem::BringIntoRange(data, kScenes);
        EXPECT_EQ(data, c.expected);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    }
    // The -1 cells in this grid are valid and must come through without a line.
    SaveData inRange = Played();
    EXPECT_TRUE(SaveSystem::BringIntoRange(inRange, kScenes).empty());
    EXPECT_EQ(inRange, Played());

    // Loading applies it: one warning per value, and the corrected record reaches the file.
    SaveData hostile = Played();
    hostile.membersBought = kHuge;
    hostile.lastLevelIndex = 99;
    ProgressScenes::WriteSave(game.savePath(), hostile);
    auto& t = game.Start(kSaveScene);
    SaveData expected = Played();
    expected.membersBought = SaveSystem::kMaxMembersBought;
    // This build has two scenes, so 1 is the one valid level index and 99 falls back to it.
    expected.lastLevelIndex = 1;
    EXPECT_EQ(SaveSystem::instance()->Data(), expected);
    EXPECT_EQ(std::count_if(t.LogLines().begin(), t.LogLines().end(),
                            [](const auto& line) { return line.first == LogLevel::Warning; }),
              2);
    // The corrected record differs from the file, so the end of this frame writes it.
    t.Frame();
    EXPECT_EQ(Saved(game), expected);
}

// A saved grid is fitted to the unit templates there are, so that a battle never starts without a
// squad: levels above the highest become the highest (said once, naming the cells), and a grid with
// no unit gets the new game's unit back.
TEST(SaveGridFit, UnitsAboveTheHighestLevelBecomeItAndAnEmptyGridGetsTheNewGamesUnit) {
    using Grid = std::array<std::int32_t, SaveData::kGridCells>;
    struct Case {
        const char* what;
        Grid saved;
        // With 6 as the highest level, 7 and 100 both become 6 and the 6 in cell 8 stays. A grid
        // without units is replaced by the new game's, so its -1 turns into 0 and cell 4 gets a
        // level 1 unit.
        Grid fitted;
        const char* said; // "" when nothing changes
    };
    const Case cases[] = {
        {"levels 7 and 100 of 6",
         {7, 0, 2, 0, 0, 100, 0, 0, 6},
         {6, 0, 2, 0, 0, 6, 0, 0, 6},
         "cells 0 (7), 5 (100)"},
        {"no unit at all", {0, -1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, "no unit"},
        {"a grid that fits", {1, 2, 3, 4, 5, 6, -1, 0, 0}, {1, 2, 3, 4, 5, 6, -1, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SaveData data;
        data.gridObjs = c.saved;
        const std::string said = SaveSystem::FitGridToUnits(data, 6);
        EXPECT_EQ(data.gridObjs, c.fitted) << c.what;
        if (std::string(c.said).empty()) {
            EXPECT_EQ(said, "") << c.what;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        }
        // A second pass over the fitted grid finds nothing to change, so the message is not
        // repeated.
        EXPECT_EQ(SaveSystem::FitGridToUnits(data, 6), "") << c.what << ": fitted once, said once";
    }
}

TEST_F(SaveSystemTest, StaleTemporariesOfKilledWritersAreRemovedAtStart) {
    const std::string save = game.savePath().string();
    ProgressScenes::WriteSave(save, Played());
    // The child ends at once and is waited for, which yields the id of a process that has ended.
    // It leaves through _exit, so it does not run the fixture's cleanup and delete the shared
    // folder.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = save + ".tmp-" + std::to_string(child) + "-0";
    // The parent process is still running, so a temporary carrying its id must be kept. The name
    // without an id has no owner to check and is removed.
    const std::string live = save + ".tmp-" + std::to_string(::getppid()) + "-0";
    for (const std::string& name : {save + ".tmp", dead, live})
        ProgressScenes::Write(name, "half a record");
    game.Start(kSaveScene);
    EXPECT_EQ(SaveSystem::instance()->Data(), Played());
    EXPECT_FALSE(fs::exists(save + ".tmp"));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live)) << "a running writer's file is its own";
}

TEST_F(SaveSystemTest, SavePathOnAndroidIsOneFolderUp) {
    struct Case {
        const char* folder;
        bool android;
        const char* expected;
    };
    // On Android the last folder is dropped: /data/files gives /data/s.qwe. A trailing slash must
    // not count as a folder of its own, and /files leads to /s.qwe without a doubled slash.
    for (const Case& c :
         {Case{"/data/files", false, "/data/files/s.qwe"}, Case{"/data/files", true, "/data/s.qwe"},
          Case{"/data/files/", true, "/data/s.qwe"}, Case{"/files", true, "/s.qwe"}}) {
        EXPECT_EQ(SaveSystem::SavePathFor(c.folder, "s.qwe", c.android), c.expected)
            << c.folder << " " << c.android;
    }
}

TEST_F(SaveSystemTest, SaveNamesAndDeletionLookInTheDataFolderItselfAlsoOnAndroid) {
    // Set before the start, because the save path is worked out when the component wakes.
    SaveSystem::OverridePlatformIsAndroid(true);
    for (const char* name : {"a.qwe", "b.qwe", "notes.txt", "b.qwe.corrupt"})
        ProgressScenes::Write(game.dataDir() / name, "x");
    auto& t = game.Start(kSaveScene);
    SaveSystem* save = SaveSystem::instance();
    EXPECT_EQ(save->savePath, (game.root() / "zantoquell.qwe").string());
    EXPECT_TRUE(fs::exists(game.root() / "zantoquell.qwe"));
    // Names with another ending are left out, including b.qwe.corrupt. The active save is not
    // listed either, as it lies one folder up. The order is checked too.
    EXPECT_EQ(save->GetSaveNames(), (std::vector<std::string>{"b.qwe", "a.qwe"}));

    save->DeleteSaveFile("a.qwe");
    EXPECT_FALSE(fs::exists(game.dataDir() / "a.qwe"));
    // A name that leads out of the data folder is refused, even though it points to the active
    // save.
    save->DeleteSaveFile("../zantoquell.qwe");
    EXPECT_TRUE(fs::exists(game.root() / "zantoquell.qwe"));
    EXPECT_TRUE(t.Logged("refuses"));
    save->DeleteSaveFile("missing.qwe");
    // Without a name the active save is deleted, and this reaches the folder above where the named
    // call could not.
    save->DeleteSaveFile();
    EXPECT_FALSE(fs::exists(game.root() / "zantoquell.qwe"));
    EXPECT_EQ(t.Errors().size(), 1u);
}

} // namespace
} // namespace rs
