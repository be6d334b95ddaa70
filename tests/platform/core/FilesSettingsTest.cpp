/*
 * Checks the code that keeps the player's data on disk: Settings, the Files helpers beneath the
 * save files, and the data folder lock. The tests work on real files in the TestEngine's data
 * folder and provoke failures with real means such as named pipes, dangling links and a file size
 * limit. The rule running through them is that a failed or interrupted write must leave earlier
 * data whole, and that an error names the path or the obstacle.
 */
#include "TestEngine.h"
#include "platform/core/Settings.h"
#include "platform/os/DataFolderLock.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rs::test {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails rather than throws.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsTest, SurviveARestartAndEveryChangeReplacesTheFile) {
    std::string dir;
    {
        // The inner scope ends this engine before the settings are loaded again, which plays the
        // part of a restart. The "-keep" folder is separate from the engine's own data folder, and
        // the test removes it itself.
        TestEngine t;
        dir = t.dataDir() + "-keep";
        std::filesystem::create_directories(dir);
        Settings::Load(dir);
        Settings::SetInt("isGraded", 1);
        Settings::SetString("name", "Ринг");
        Settings::SetInt("gone", 3);
        Settings::DeleteKey("gone");
    }
    Settings::Load(dir);
    EXPECT_EQ(Settings::GetInt("isGraded"), 1);
    EXPECT_EQ(Settings::GetString("name"), "Ринг");
    EXPECT_FALSE(Settings::HasKey("gone"));
    EXPECT_EQ(Settings::GetInt("missing", 7), 7);
    EXPECT_EQ(Settings::GetString("isGraded", "x"), "x"); // an int is not a string
    // The temporary file used for replacing must be gone once the changes are written.
    EXPECT_FALSE(std::filesystem::exists(dir + "/settings.json.tmp"));
    std::filesystem::remove_all(dir);
}

TEST(SettingsTest, ACorruptFileIsMovedAsideNeverOverwritten) {
    TestEngine t;
    const std::string path = t.dataDir() + "/settings.json";
    // The first content is not JSON at all. The second is valid JSON, but its value is a bare 5
    // where the file format wants a typed entry such as {"int": 5}.
    for (const char* content : {"{not json", R"({"a": 5})"}) {
        std::ofstream(path) << content;
        Settings::Load(t.dataDir());
        EXPECT_FALSE(Settings::HasKey("a"));
        EXPECT_TRUE(t.Logged("is corrupt"));
    }
    // The second corrupt file gets a numbered name because .corrupt is already taken; the first
    // one keeps its content.
    EXPECT_EQ(ReadText(path + ".corrupt"), "{not json");
    EXPECT_EQ(ReadText(path + ".corrupt.1"), R"({"a": 5})");
    Settings::SetInt("b", 2);
    EXPECT_EQ(ReadText(path + ".corrupt"), "{not json");
}

// Leftovers of interrupted writes go at load; a settings file that cannot be read is never replaced
// (here a named pipe where the file should be: the game runs on its defaults and leaves it there).
TEST(SettingsTest, StaleTemporariesGoAndAnUnreadableFileIsLeftAlone) {
    TestEngine t;
    const std::string path = t.dataDir() + "/settings.json";
    std::ofstream(path) << R"({"a": {"int": 5}})";
    std::ofstream(path + ".tmp") << "half";
    Settings::Load(t.dataDir());
    EXPECT_EQ(Settings::GetInt("a"), 5);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::filesystem::remove(path);
    // A pipe with no writer would block an ordinary open for reading, so Load has to notice it
    // without waiting.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Settings::Load(t.dataDir());
    EXPECT_TRUE(t.Logged("left as it is"));
    // The change lives in memory only: the value reads back, while the pipe at the settings path
    // is not replaced by a file.
    Settings::SetInt("b", 2);
    EXPECT_EQ(Settings::GetInt("b"), 2);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    std::filesystem::remove(path);
}

TEST(FilesTest, ReplaceCreateDeleteAndList) {
    TestEngine t;
    const std::string path = Files::Join(t.dataDir(), "save.qwe");
    std::string error;
    EXPECT_TRUE(Files::Create(path, {1, 2, 3}, error));
    EXPECT_FALSE(Files::Create(path, {9}, error)); // never over an existing file
    EXPECT_TRUE(Files::ReplaceAtomically(path, {4, 5}, error));
    EXPECT_EQ(*Files::ReadAll(path, error), (std::vector<uint8_t>{4, 5}));
    std::ofstream(Files::Join(t.dataDir(), "other.qwe")) << "x";
    std::ofstream(Files::Join(t.dataDir(), "note.txt")) << "x";
    // The expected list is sorted by name, not by creation (save.qwe was made first), holds bare
    // names without the folder, and leaves out note.txt.
    EXPECT_EQ(Files::List(t.dataDir(), "*.qwe"), (std::vector<std::string>{"other.qwe", "save.qwe"}));
    EXPECT_TRUE(Files::Delete(path, error));
    EXPECT_FALSE(Files::Delete(path, error));
    EXPECT_NE(error.find("save.qwe"), std::string::npos);
    EXPECT_FALSE(Files::ReadAll(path, error));
}

// directory_iterator gives entries in no specified order, so the names are sorted to make
// comparisons stable.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesTest, AFullDiskLeavesNoPartOfANewOrReplacedFile) {
    TestEngine t;
    const std::string path = Files::Join(t.dataDir(), "save.qwe");
    const std::vector<uint8_t> big(4096, 7);
    std::string error;
    // A file size limit stands in for a full disk: the write stops part of the way.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the code under test can handle.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 1000 bytes is less than the 4096 of big, so writing can begin but cannot finish.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, so it is lifted right after the call, before the test
    // framework or the next setup step writes anything.
    const bool created = Files::Create(path, big, error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(created);
    EXPECT_TRUE(Names(t.dataDir()).empty()) << "no file, not even a part of one";

    ASSERT_TRUE(Files::Create(path, {1, 2, 3}, error)) << error;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The three bytes already saved must survive, and the folder listing below proves that no
    // temporary file stays behind either.
    const bool replaced = Files::ReplaceAtomically(path, big, error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(*Files::ReadAll(path, error), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Names(t.dataDir()), std::vector<std::string>{"save.qwe"});
}

TEST(FilesTest, WritersNeverShareATemporaryFile) {
    TestEngine t;
    const std::string path = Files::Join(t.dataDir(), "save.qwe");
    // Another writer's temporary file, half written when this one saves.
    const std::string theirs = path + ".tmp";
    // This takes the plain ".tmp" name, so a save that used that fixed name would overwrite or
    // remove it. Both files must still be there at the end.
    std::ofstream(theirs) << "theirs";
    std::string error;
    ASSERT_TRUE(Files::Create(path, {1}, error)) << error;
    ASSERT_TRUE(Files::ReplaceAtomically(path, {2}, error)) << error;
    EXPECT_EQ(ReadText(theirs), "theirs");
    EXPECT_EQ(*Files::ReadAll(path, error), (std::vector<uint8_t>{2}));
    EXPECT_EQ(Names(t.dataDir()), (std::vector<std::string>{"save.qwe", "save.qwe.tmp"}));
}

TEST(FilesTest, WhatIsInTheWayIsNamedAndNeverOpened) {
    TestEngine t;
    const std::string dir = t.dataDir();
    std::ofstream(dir + "/file") << "x";
    std::filesystem::create_symlink(dir + "/file", dir + "/link");
    // The link's target is never created, which makes it dangling.
    std::filesystem::create_symlink(dir + "/gone", dir + "/dangling");
    std::filesystem::create_directory(dir + "/folder");
    std::filesystem::create_symlink(dir + "/folder", dir + "/folderlink");
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string inTheWay;
    };
    // An empty string means nothing is in the way: the path is free, is a regular file, or is a
    // link to one. Links are followed for the verdict, but the message names their target.
    const Case cases[] = {{"missing", ""},
                          {"file", ""},
                          {"link", ""},
                          {"dangling", "a link to " + dir + "/gone, which does not exist"},
                          {"folder", "a folder"},
                          {"folderlink", "a link to " + dir + "/folder, which is a folder"},
                          {"pipe", "a named pipe"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Files::WhatIsInTheWay(dir + "/" + c.name), c.inTheWay) << c.name;
    }
    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir + "/pipe", error)); // and does not wait for a writer
    EXPECT_NE(error.find("a named pipe"), std::string::npos) << error;
    // Creating through a dangling link could make a file at the link's target; the check on
    // "/gone" below shows that none appears.
    EXPECT_FALSE(Files::Create(dir + "/dangling", {1}, error));
    EXPECT_NE(error.find("which does not exist"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/gone"));
}

TEST(FilesTest, OneLockPerDataFolder) {
    TestEngine t;
    DataFolderLock first;
    DataFolderLock second;
    std::string error;
    ASSERT_TRUE(first.Acquire(t.dataDir(), error)) << error;
    EXPECT_FALSE(second.Acquire(t.dataDir(), error));
    // Both locks belong to this test process, so the holder named in the message is our own
    // process id. It also shows that the lock excludes a second holder within one process.
    EXPECT_NE(error.find("another copy of the game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(t.dataDir()), std::string::npos) << error;
    first.Release();
    // Release must free the folder for the next taker, not merely mark the first lock as unused.
    EXPECT_TRUE(second.Acquire(t.dataDir(), error)) << error;
}

TEST(FilesTest, PatternTable) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A pattern must cover the whole name, so "a.qwe.corrupt" fails "*.qwe". "*" may stand for
    // nothing, as ".qwe" and the empty name show, while "?" needs exactly one character, so "a"
    // fails "a?".
    const Case cases[] = {{"a.qwe", "*.qwe", true}, {"a.qwe.corrupt", "*.qwe", false},
                          {".qwe", "*.qwe", true},  {"ab", "a?", true},
                          {"a", "a?", false},       {"x.y.qwe", "*.qwe", true},
                          {"abc", "*", true},       {"", "*", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(FilesTest, UnwritableDataFolderIsAClearError) {
    std::string error;
    // /proc is provided by the kernel and does not let ordinary folders be created, so this fails
    // even for a privileged user.
    EXPECT_FALSE(Files::SetDataPath("/proc/ringsquad-cannot-be-here", error));
    EXPECT_NE(error.find("/proc/ringsquad-cannot-be-here"), std::string::npos);
}

} // namespace
} // namespace rs::test
