/*
 * Checks the command line in two stages. Parsing judges the words alone and gives either a filled
 * set of options or nothing plus an error text. Preparing a headless run then judges the options
 * against the disk and the scene list, and answers with an exit status while the reasons go to the
 * log.
 */
#include "platform/app/CommandLine.h"

#include "TestEngine.h"
#include "platform/app/HeadlessRunner.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// Puts the program name in front, as a real argument list has it, so the tests list only what
// follows. The words are taken by value because of that insertion.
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
    EXPECT_FALSE(cl->autoplayLevels);
    EXPECT_EQ(Parse({"--autoplay", "--levels", "5"}, error)->autoplayLevels, 5);
    // Zero stands for all levels, while an absent option leaves the value empty. That is why a
    // typed 0 is refused in the table of wrong arguments below.
    EXPECT_EQ(Parse({"--autoplay", "--levels", "all"}, error)->autoplayLevels, 0);
    EXPECT_FALSE(cl->frameTime);
    // The frame time is in seconds and may be a fraction: 1/20 gives 0.05.
    EXPECT_DOUBLE_EQ(*Parse({"--headless", "--frame-time", "1/20"}, error)->frameTime, 0.05);
    EXPECT_DOUBLE_EQ(*Parse({"--headless", "--frame-time", "0.0083"}, error)->frameTime, 0.0083);
    auto save = Parse({"save", "reset", "--yes"}, error);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->command, "save");
    EXPECT_TRUE(save->yes);
}

TEST(CommandLineTest, GraphicsPathAndVersion) {
    std::string error;
    EXPECT_EQ(Parse({}, error)->gles, CommandLine::DefaultGles());
    EXPECT_TRUE(Parse({"--gles"}, error)->gles);
    // Naming desktop GL after --gles turns the choice back, so the pair is accepted and not
    // treated as a conflict.
    EXPECT_FALSE(Parse({"--gles", "--desktop-gl"}, error)->gles);
    EXPECT_TRUE(Parse({"--version"}, error)->version);
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(CommandLine::Version().rfind("0.", 0), 0u) << CommandLine::Version();
    EXPECT_NE(CommandLine::Usage().find("RS_ASSETS"), std::string::npos);
}

TEST(CommandLineTest, WrongArgumentsAreNamed) {
    // Besides malformed values, the table holds options that are wrong only in company: --levels
    // needs --autoplay and does not go with --frames, and --frame-time needs --headless. The
    // headless screenshot stands in both orders, so the verdict must not depend on which option is
    // read first. A frame time of 1/2 is refused as too long, although 1/20 passes above.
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
        {"tune"},
        {"tune", "Level_01", "3", "more"},
        {"--scene", ""},
        {"--headless", "--screenshot", "shot.png"},
        {"--screenshot", "shot.png", "--headless"},
        {"--soak", "60", "--screenshot", "shot.png"},
        {"--soak", "0"},
        {"--soak", "soon"},
        {"--safe-area"},
        {"--safe-area", "0,132,0"},
        {"--safe-area", "0,132,0,100,5"},
        {"--safe-area", "0,-1,0,0"},
        {"--safe-area", "a,b,c,d"},
        {"--safe-area", "0,132,,100"},
        {"--levels", "3"},
        {"--autoplay", "--levels", "0"},
        {"--autoplay", "--levels", "most"},
        {"--autoplay", "--frames", "60", "--levels", "2"},
        {"--frame-time", "1/20"},
        {"--headless", "--frame-time"},
        {"--headless", "--frame-time", "0"},
        {"--headless", "--frame-time", "1/0"},
        {"--headless", "--frame-time", "1/2"},
        {"--headless", "--frame-time", "-1/20"},
        {"--headless", "--frame-time", "fast"},
    };
    for (const auto& words : bad) {
        // A fresh string for each row, so a message left by the previous row cannot satisfy the
        // check for a non-empty error.
        std::string error;
        EXPECT_FALSE(Parse(words, error)) << words.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLineTest, AHeadlessScreenshotIsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(Parse({"--headless", "--frames", "5", "--screenshot", "shot.png"}, error));
    EXPECT_NE(error.find("--screenshot needs a window"), std::string::npos) << error;
    // The same options without --headless are accepted, which shows that the combination is
    // refused and not the screenshot itself.
    EXPECT_TRUE(Parse({"--screenshot", "shot.png", "--frames", "5"}, error)) << error;
}

// What the run refuses before its first frame (exit status 2), with the real build list.
TEST(CommandLineTest, ARunRefusesAnInputFolderAndAnUnknownSceneIndex) {
    test::TestEngine t;
    struct Case {
        CommandLine options;
        std::vector<std::string> fragments;
    };
    // These options are filled in by hand, without parsing, because their faults show only against
    // the real disk and scene list.
    CommandLine folder;
    folder.inputFile = t.dataDir();
    CommandLine missing;
    missing.inputFile = t.dataDir() + "/none.txt";
    CommandLine scene;
    scene.scene = "99";
    // Extra scenes are numbered on from the level scenes: with 10 levels the message would say 0
    // to 9, and extras from 10. The space after the first extra index keeps a longer number, such
    // as 100, from matching.
    const std::vector<Case> cases = {
        {folder, {"input script", "is a folder, not a file"}},
        {missing, {"input script", "none.txt"}},
        {scene,
         {"--scene 99", "level scenes 0 to " + std::to_string(t.engine().SceneCount() - 1),
          "extra scenes " + std::to_string(t.engine().SceneCount()) + " ",
          std::to_string(t.engine().SceneIndex("Sandbox")) + " Sandbox"}},
    };
    for (const Case& c : cases) {
        // The check below reads the first error in the log, so errors from the case before must be
        // gone.
        t.ClearLog();
        HeadlessRunner::Start start;
        EXPECT_EQ(HeadlessRunner::Prepare(t.engine(), c.options, start), 2);
        const auto errors = t.Errors();
        ASSERT_FALSE(errors.empty());
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(errors.front().find(fragment), std::string::npos) << errors.front();
        }
    }
    HeadlessRunner::Start start;
    CommandLine sandbox;
    sandbox.scene = "Sandbox";
    EXPECT_EQ(HeadlessRunner::Prepare(t.engine(), sandbox, start), 0);
    // A scene may be given by name as well as by number; preparing the run turns the name into its
    // index.
    EXPECT_EQ(start.requestedScene, t.engine().SceneIndex("Sandbox"));
}

} // namespace
} // namespace rs
