#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// The program's options (see Usage()).
struct CommandLine {
    std::string command;           // "" (play), "check", "save"
    std::vector<std::string> args; // the command's own words ("show", "reset")
    bool headless = false;
    bool autoplay = false;
    bool watch = false; // --watch: live reload of changed data files
    bool help = false;
    bool yes = false;
    std::optional<int64_t> frames;
    std::string scene; // index or name; "" = scene 0
    std::string inputFile;
    uint32_t seed = 1;
    std::string dataDir;
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string dumpFile;
    std::string screenshotFile;
    std::string screenshotDir; // the autopilot's picture of every screen it passes
    std::string logFile;

    // Parses argv; nullopt with `error` on a wrong argument.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& argv, std::string& error);
    static std::string Usage();
};

} // namespace rs
