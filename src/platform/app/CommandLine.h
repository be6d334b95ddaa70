#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// The program's options (see Usage()).
struct CommandLine {
    std::string command;           // "" (play), "check", "doc", "schema", "save", "tune"
    std::vector<std::string> args; // the command's own words ("show", "reset")
    bool headless = false;
    bool autoplay = false;
    bool watch = false; // --watch: live reload of changed data files
    bool help = false;
    bool yes = false;
    bool version = false;
    // OpenGL ES 3.0 instead of desktop OpenGL 3.3 (the build's default unless --gles/--desktop-gl).
    bool gles = DefaultGles();
    std::optional<int64_t> frames;
    // --frame-time: the headless run's frame time in seconds (none: 1/60).
    std::optional<double> frameTime;
    std::optional<double> soakSeconds; // --soak: the autopilot plays the level cycle this long
    std::optional<int> autoplayLevels; // --levels: wins before the autopilot stops; 0 = every level
    std::string scene;                 // index or name; "" = scene 0
    std::string inputFile;
    uint32_t seed = 1;
    std::string dataDir;
    int screenWidth = 720;
    int screenHeight = 1280;
    std::optional<std::array<int, 4>> safeArea; // --safe-area: insets left, top, right, bottom
    std::string dumpFile;
    std::string screenshotFile;
    std::string screenshotDir; // the autopilot's picture of every screen it passes
    std::string logFile;

    // Parses argv; nullopt with `error` on a wrong argument.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& argv, std::string& error);
    static std::string Usage();
    // A frame time given as seconds ("0.05") or a fraction ("1/20"), within 0.001 … 0.25 s.
    static std::optional<double> ParseFrameTime(const std::string& text);
    // "0.1.0" and, in a build from a git checkout, its description ("0.1.0 (v0.1.0-12-gabc1234)").
    static std::string Version();
    static bool DefaultGles();
};

} // namespace rs
