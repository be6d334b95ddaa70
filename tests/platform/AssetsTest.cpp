/*
 * Checks how the asset root is chosen and how text assets are read, tested for existence and
 * listed under it, on real files in a temporary folder. The fixture makes that folder before a
 * test and deletes it afterwards; its helpers fill it with small files or zip archives. The root
 * set through Assets::SetRoot is shared state that outlives a test, so a test that changes it
 * relies on the fixture to put the build's own assets back.
 */
#include "platform/Assets.h"

#include "platform/AssetArchive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <zip.h>

namespace rs {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // separates tests within one process. Ids get reused, so leftovers of an earlier run are
        // removed first.
        dir = fs::temp_directory_path() / ("rs-assets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Assets::SetRoot(RS_ASSETS_DIR);
        fs::remove_all(dir);
    }

    // A zip with the given entries (name → contents).
    std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
        // libzip does not copy the buffers (last argument 0) and reads them when zip_close writes
        // the file. The strings in `entries` must therefore live until the close, which holding
        // them by reference ensures.
        const std::string path = (dir / "data.zip").string();
        int code = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(zip, nullptr);
        for (const auto& [name, text] : entries) {
            zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
            EXPECT_GE(zip_file_add(zip, name.c_str(), source, 0), 0);
        }
        EXPECT_EQ(zip_close(zip), 0);
        return path;
    }
    // The content is neither JSON nor a zip: FindRoot goes by a file's presence, so one byte is
    // enough.
    void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    fs::path dir;
};

TEST_F(AssetsTest, RootIsBesideTheProgramThenTheEnvironmentThenTheBuildTree) {
    const fs::path bin = dir / "prefix" / "bin";
    fs::create_directories(bin);
    const std::string base = bin.string() + "/";
    const std::string share = (dir / "prefix" / "share" / "ringsquad").string();
    // Candidates are added from the weakest up, so each expectation shows the new one beating
    // those before it. An empty environment value counts as unset, and a set one is returned
    // though nothing was created at its path.
    EXPECT_EQ(Assets::FindRoot(base, nullptr, "/build/assets"), "/build/assets");
    EXPECT_EQ(Assets::FindRoot(base, "", "/build/assets"), "/build/assets");
    EXPECT_EQ(Assets::FindRoot(base, "/env/data.zip", "/build/assets"), "/env/data.zip");
    EXPECT_EQ(Assets::FindRoot("", "/env/assets", "/build/assets"), "/env/assets");
    // The folder is recognised by its build.json; once data.zip lies next to it, the archive wins.
    Touch(share + "/assets/build.json");
    EXPECT_EQ(Assets::FindRoot(base, "/env/assets", "/build/assets"), share + "/assets");
    Touch(share + "/data.zip");
    EXPECT_EQ(Assets::FindRoot(base, "/env/assets", "/build/assets"), share + "/data.zip");
    const fs::path bundle = dir / "bundle";
    Touch(bundle / "data.zip");
    EXPECT_EQ(Assets::FindRoot(bundle.string() + "/", "/env/assets", "/build/assets"),
              (bundle / "data.zip").string());
    // The current folder is never looked at.
    const fs::path here = fs::current_path();
    Touch(dir / "cwd" / "assets" / "build.json");
    // The working folder belongs to the whole process, so it is put back before TearDown deletes
    // the folder it points into.
    fs::current_path(dir / "cwd");
    EXPECT_EQ(Assets::FindRoot("", nullptr, "/build/assets"), "/build/assets");
    fs::current_path(here);
}

TEST_F(AssetsTest, ReadsTheSameWayFromAFolderAndFromAnArchive) {
    const std::vector<std::pair<std::string, std::string>> files = {{"build.json", "{}"},
                                                                    {"templates/a.json", "A"},
                                                                    {"templates/sub/b.json", "B"},
                                                                    {"templates/c.txt", "C"}};
    for (const auto& [name, text] : files) {
        fs::create_directories((dir / "folder" / name).parent_path());
        std::ofstream(dir / "folder" / name) << text;
    }
    const std::string archive = MakeArchive(files);
    for (const std::string& root : {(dir / "folder").string(), archive}) {
        SCOPED_TRACE(root);
        Assets::SetRoot(root);
        EXPECT_EQ(Assets::RootIsArchive(), root == archive);
        std::string error;
        // On failure value_or puts the error text in place of the contents, so a failed
        // expectation prints the reason.
        EXPECT_EQ(Assets::ReadText("templates/sub/b.json", error).value_or(error), "B");
        // What Resolve gives reads back too (materials and fonts pass whole paths around).
        EXPECT_EQ(Assets::ReadText(Assets::Resolve("templates/a.json"), error).value_or(error), "A");
        EXPECT_TRUE(Assets::Exists("build.json"));
        // A folder does not count as an asset; in the archive it exists merely as a prefix of
        // entry names.
        EXPECT_FALSE(Assets::Exists("templates"));
        EXPECT_FALSE(Assets::Exists("missing.json"));
        // The listing goes into subfolders, drops c.txt by its extension and gives paths relative
        // to the root, ready for ReadText.
        EXPECT_EQ(Assets::List("templates", ".json"),
                  (std::vector<std::string>{"templates/a.json", "templates/sub/b.json"}));
        EXPECT_FALSE(Assets::ReadText("missing.json", error));
        EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
        // The message differs from that of a missing file: the path is refused for climbing above
        // the root.
        EXPECT_FALSE(Assets::ReadText("../outside.json", error));
        EXPECT_NE(error.find("may not leave"), std::string::npos);
    }
    // A file outside the archive is still read from disk by its whole path.
    std::string error;
    std::ofstream(dir / "script.txt") << "S";
    // The loop ended on the archive, so that is still the root here.
    EXPECT_EQ(Assets::ReadText((dir / "script.txt").string(), error).value_or(error), "S");
}

TEST_F(AssetsTest, ABrokenOrMissingArchiveIsAnErrorNamingIt) {
    std::ofstream(dir / "broken.zip") << "this is not a zip archive";
    for (const fs::path& path : {dir / "broken.zip", dir / "absent.zip"}) {
        SCOPED_TRACE(path.string());
        // SetRoot reports nothing for a bad archive; the failure surfaces at the read, while
        // Exists and List just answer false and empty.
        Assets::SetRoot(path.string());
        std::string error;
        EXPECT_FALSE(Assets::ReadText("build.json", error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_FALSE(Assets::Exists("build.json"));
        EXPECT_TRUE(Assets::List("templates", ".json").empty());
    }
    std::string error;
    EXPECT_EQ(AssetArchive::Open((dir / "broken.zip").string(), error), nullptr);
    EXPECT_NE(error.find("cannot open the data archive"), std::string::npos) << error;
}

} // namespace
} // namespace rs
