#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

std::optional<CommandLine> Parse(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "ringsquad");
    return CommandLine::Parse(words, error);
}

TEST(CommandLineTest, OptionsAndCommands) {
    std::string error;
    auto cl =
        Parse({"--headless", "--frames", "60", "--scene", "Level_01", "--seed", "7", "--screen", "480x800",
               "--data-dir", "/tmp/x", "--dump", "d.json", "--input", "in.txt", "--safe-area", "0,132,0,100"},
              error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(*cl->frames, 60);
    EXPECT_EQ(cl->scene, "Level_01");
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->screenWidth, 480);
    EXPECT_EQ(cl->screenHeight, 800);
    EXPECT_EQ(cl->safeArea, (std::array<int, 4>{0, 132, 0, 100}));
    auto save = Parse({"save", "reset", "--yes"}, error);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->command, "save");
    EXPECT_TRUE(save->yes);
}

TEST(CommandLineTest, GraphicsPathAndVersion) {
    std::string error;
    EXPECT_EQ(Parse({}, error)->gles, CommandLine::DefaultGles());
    EXPECT_TRUE(Parse({"--gles"}, error)->gles);
    EXPECT_FALSE(Parse({"--gles", "--desktop-gl"}, error)->gles);
    EXPECT_TRUE(Parse({"--version"}, error)->version);
    EXPECT_EQ(CommandLine::Version().rfind("0.", 0), 0u) << CommandLine::Version();
    EXPECT_NE(CommandLine::Usage().find("RS_ASSETS"), std::string::npos);
}

TEST(CommandLineTest, WrongArgumentsAreNamed) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--screen", "720"},
        {"--screen", "0x0"},
        {"--seed", "-1"},
        {"--bogus"},
        {"play"},
        {"save"},
        {"save", "delete"},
        {"check", "extra"},
        {"--scene", ""},
        {"--safe-area"},
        {"--safe-area", "0,132,0"},
        {"--safe-area", "0,132,0,100,5"},
        {"--safe-area", "0,-1,0,0"},
        {"--safe-area", "a,b,c,d"},
        {"--safe-area", "0,132,,100"},
    };
    for (const auto& words : bad) {
        std::string error;
        EXPECT_FALSE(Parse(words, error)) << words.front();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace rs
