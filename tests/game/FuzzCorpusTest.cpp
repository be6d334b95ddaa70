// The seed corpora of the scene-loader and input-script fuzzers (tests/platform/corpus/): files named
// valid_* load without an error, bad_* are refused with one, any other (found by a fuzzer) only has to
// be handled without a crash or a sanitizer report.

#include "TestEngine.h"
#include "game/GameModules.h"
#include "platform/app/SceneChecker.h"
#include "platform/core/InputScript.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rs {
namespace {

// Runs each seed file through the parser its fuzzer targets, so the corpora are also checked in an
// ordinary test run. Both tests walk one corpus folder, read a file whole, and let the file name's
// prefix pick the expected verdict. They share only this root path and the reader below.
const std::filesystem::path kCorpus = std::filesystem::path(RS_TEST_DIR) / "../platform/corpus";

// Binary mode hands the parser the exact bytes of the seed; a file that cannot be opened reads as
// empty text.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FuzzCorpus, SceneLoaderSeedsLoadOrAreRefusedWithAnError) {
    test::TestEngine t;
    RegisterAllTypes();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "scenes")) {
        const std::string name = entry.path().filename().string();
        const std::string text = ReadText(entry.path());
        // Each text is checked under both paths, but the prefix's verdict is enforced only for the
        // scene path; as a template only the form of the messages counts.
        for (const char* file : {"scenes/seed.json", "templates/seed.json"}) {
            const auto errors = SceneChecker::CheckText(t.engine(), text, file);
            for (const std::string& e : errors) {
                // rfind from position 0 can match only at the start, so this is a prefix test:
                // each message must begin with the path given.
                EXPECT_EQ(e.rfind(file, 0), 0u) << name << ": " << e;
            }
            if (name.starts_with("bad_") && std::string(file) == "scenes/seed.json") {
                EXPECT_FALSE(errors.empty()) << name;
            }
            if (name.starts_with("valid_") && std::string(file) == "scenes/seed.json") {
                // front() is reached only when the check fails, and then the list has an element.
                EXPECT_TRUE(errors.empty()) << name << ": " << errors.front();
            }
        }
        ++files;
    }
    // Without this an empty folder would pass with nothing checked.
    EXPECT_GT(files, 0);
    // Checking must leave no objects behind in the engine's world.
    EXPECT_TRUE(t.world().Roots().empty());
}

TEST(FuzzCorpus, InputScriptSeedsParseOrNameTheLine) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "input")) {
        const std::string name = entry.path().filename().string();
        std::string error;
        const auto script = InputScript::Parse(ReadText(entry.path()), name, error);
        if (name.starts_with("valid_")) {
            EXPECT_TRUE(script) << name << ": " << error;
        } else if (name.starts_with("bad_")) {
            EXPECT_FALSE(script) << name;
            // For a seed bad_x the message must start with "bad_x:", the name handed to Parse.
            EXPECT_EQ(error.rfind(name + ":", 0), 0u) << error;
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace rs
