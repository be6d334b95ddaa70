/*
 * Exercises the settings store and the file helpers on real files in folders taken from the test
 * engine. Settings are reached through static calls, so what a test sees depends on the folder
 * last given to Load, and loading again stands in for a restart of the game. The file helpers
 * report failure through their result and fill an error string that the caller passes in.
 */
#include "TestEngine.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rs::test {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsTest, SurviveARestartAndEveryChangeReplacesTheFile) {
    // Declared outside the inner block because the folder must be known after the engine is gone.
    // It lies beside the engine's own data folder, not inside it, so it does not depend on what
    // happens to that one.
    std::string dir;
    {
        TestEngine t;
        dir = t.dataDir() + "-keep";
        std::filesystem::create_directories(dir);
        Settings::Load(dir);
        Settings::SetInt("isGraded", 1);
        Settings::SetString("name", "Ринг");
        Settings::SetInt("gone", 3);
        Settings::DeleteKey("gone");
    }
    // No save call comes between the last change and this load, so each change must have reached
    // the file by itself.
    Settings::Load(dir);
    EXPECT_EQ(Settings::GetInt("isGraded"), 1);
    EXPECT_EQ(Settings::GetString("name"), "Ринг");
    EXPECT_FALSE(Settings::HasKey("gone"));
    EXPECT_EQ(Settings::GetInt("missing", 7), 7);
    EXPECT_EQ(Settings::GetString("isGraded", "x"), "x"); // an int is not a string
    EXPECT_FALSE(std::filesystem::exists(dir + "/settings.json.tmp"));
    std::filesystem::remove_all(dir);
}

TEST(SettingsTest, ACorruptFileIsMovedAsideNeverOverwritten) {
    TestEngine t;
    const std::string path = t.dataDir() + "/settings.json";
    // The first text is not JSON at all; the second parses, but its bare number is refused as a
    // setting too.
    for (const char* content : {"{not json", R"({"a": 5})"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(path) << content;
        Settings::Load(t.dataDir());
        EXPECT_FALSE(Settings::HasKey("a"));
        EXPECT_TRUE(t.Logged("is corrupt"));
    }
    EXPECT_EQ(ReadText(path + ".corrupt"), "{not json");
    // The name ending in .corrupt was already taken by the first round, so the second file gets a
    // numbered one.
    EXPECT_EQ(ReadText(path + ".corrupt.1"), R"({"a": 5})");
    Settings::SetInt("b", 2);
    EXPECT_EQ(ReadText(path + ".corrupt"), "{not json");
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
    // The comparison is ordered: names come back sorted, without their folder, and note.txt is
    // filtered out.
    EXPECT_EQ(Files::List(t.dataDir(), "*.qwe"), (std::vector<std::string>{"other.qwe", "save.qwe"}));
    EXPECT_TRUE(Files::Delete(path, error));
    EXPECT_FALSE(Files::Delete(path, error));
    EXPECT_NE(error.find("save.qwe"), std::string::npos);
    EXPECT_FALSE(Files::ReadAll(path, error));
}

TEST(FilesTest, PatternTable) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A pattern must cover the whole name, so a.qwe.corrupt fails *.qwe. The star also matches
    // nothing, as in .qwe, while the question mark needs one character, so a fails a?.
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
    // /proc is a kernel file system where no folder can be created, even by root, so this fails
    // under any user.
    EXPECT_FALSE(Files::SetDataPath("/proc/ringsquad-cannot-be-here", error));
    EXPECT_NE(error.find("/proc/ringsquad-cannot-be-here"), std::string::npos);
}

} // namespace
} // namespace rs::test
