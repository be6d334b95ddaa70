#include "platform/core/Assets.h"

#include "platform/core/AssetArchive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace rs {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_EQ(Assets::FindRoot(base, nullptr, "/build/assets"), "/build/assets");
    EXPECT_EQ(Assets::FindRoot(base, "", "/build/assets"), "/build/assets");
    EXPECT_EQ(Assets::FindRoot(base, "/env/data.zip", "/build/assets"), "/env/data.zip");
    EXPECT_EQ(Assets::FindRoot("", "/env/assets", "/build/assets"), "/env/assets");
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
        EXPECT_EQ(Assets::ReadText("templates/sub/b.json", error).value_or(error), "B");
        // What Resolve gives reads back too (materials and fonts pass whole paths around).
        EXPECT_EQ(Assets::ReadText(Assets::Resolve("templates/a.json"), error).value_or(error), "A");
        EXPECT_TRUE(Assets::Exists("build.json"));
        EXPECT_FALSE(Assets::Exists("templates"));
        EXPECT_FALSE(Assets::Exists("missing.json"));
        EXPECT_EQ(Assets::List("templates", ".json"),
                  (std::vector<std::string>{"templates/a.json", "templates/sub/b.json"}));
        EXPECT_FALSE(Assets::ReadText("missing.json", error));
        EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
        EXPECT_FALSE(Assets::ReadText("../outside.json", error));
        EXPECT_NE(error.find("may not leave"), std::string::npos);
    }
    // A file outside the archive is still read from disk by its whole path.
    std::string error;
    std::ofstream(dir / "script.txt") << "S";
    EXPECT_EQ(Assets::ReadText((dir / "script.txt").string(), error).value_or(error), "S");
}

TEST_F(AssetsTest, ABrokenOrMissingArchiveIsAnErrorNamingIt) {
    std::ofstream(dir / "broken.zip") << "this is not a zip archive";
    for (const fs::path& path : {dir / "broken.zip", dir / "absent.zip"}) {
        SCOPED_TRACE(path.string());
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

// Sets the inflated size the archive's headers claim for every entry (the local header and the central
// directory both), as a crafted archive would: a few kilobytes that claim gigabytes.
void ClaimSize(const std::string& archive, uint32_t size) {
    std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto patch = [&](const std::string& signature, size_t offset) {
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            for (int b = 0; b < 4; ++b) {
                bytes[at + offset + static_cast<size_t>(b)] = static_cast<char>((size >> (8 * b)) & 0xff);
            }
        }
    };
    patch(std::string("PK\x03\x04", 4), 22);
    patch(std::string("PK\x01\x02", 4), 24);
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sizes an archive claims are judged before anything is inflated: an entry beyond its kind's limit, one
// that would inflate beyond reason for its stored size, and the whole archive's total.
TEST_F(AssetsTest, AnArchiveWhoseSizesAreAbsurdIsRefusedBeforeInflating) {
    std::string noise(200 << 10, '\0');
    uint32_t state = 1;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    std::vector<std::pair<std::string, std::string>> manyEntries;
    for (int i = 0; i < 28; ++i) {
        manyEntries.emplace_back("music/" + std::to_string(i) + ".wav", noise);
    }
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        uint32_t claimed; // 0: as written
        const char* readFragment;
    };
    const std::vector<Case> cases = {
        // 200 KiB of noise claiming 17 MiB: a sane ratio, but more than a JSON file may have.
        {"a scene over its kind's limit",
         {{"scenes/s.json", noise}},
         17u << 20,
         "\"scenes/s.json\" would inflate to 17.0 MiB, more than the 16.0 MiB"},
        // A few kilobytes claiming 2 GiB.
        {"an entry claiming gigabytes",
         {{"scenes/s.json", "{}"}},
         2u << 30,
         "more than 200 times its stored size"},
        // Four megabytes of one byte: deflate squeezes them a thousandfold.
        {"a bomb of zeros", {{"sounds/zero.wav", std::string(4 << 20, '\0')}}, 0, "more than 200 times"},
        // 28 entries of noise claiming 39 MiB each (a ratio under the limit): over 1 GiB in all.
        {"a total beyond reason", manyEntries, 39u << 20, "would inflate to more than 1.0 GiB in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = MakeArchive(c.entries);
        if (c.claimed != 0) {
            ClaimSize(archive, c.claimed);
        }
        Assets::SetRoot(archive);
        std::string error;
        EXPECT_FALSE(Assets::ReadText(c.entries.front().first, error));
        EXPECT_NE(error.find(c.readFragment), std::string::npos) << error;
        EXPECT_NE(error.find(archive), std::string::npos) << error;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
    }
    // A named pipe in the archive's place is refused, not waited on.
    const std::string pipe = (dir / "pipe.zip").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    Assets::SetRoot(pipe);
    std::string error;
    EXPECT_FALSE(Assets::ReadText("build.json", error));
    EXPECT_NE(error.find("a named pipe"), std::string::npos) << error;
}

} // namespace
} // namespace rs
