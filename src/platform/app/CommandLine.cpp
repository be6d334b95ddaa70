/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts. Parse
 * walks the words once: an option sets its field, the first bare word is the command and later
 * bare words are its arguments. Rules that join several options or depend on the command are
 * checked after the walk, so the order of the words does not matter to them. At the first mistake
 * Parse stops with nullopt and a message in `error`; printing it is left to the caller.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace rs {
namespace {

// Succeeds when the whole text is one number: "12px" fails because ptr stops before the end, and
// an empty text, a leading space or a plus sign fails in from_chars, as does a value too large for
// T. After a failure `out` may already hold the 12 of "12px", so callers must not use it. For
// double, "nan" and "inf" do parse, so range checks have to refuse them.
template <typename T> bool ToNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

// This text is separate from the option chain in Parse, so a new option, default or limit has to
// be changed in both places. The raw string keeps its line breaks and leading spaces as typed.
std::string CommandLine::Usage() {
    return R"(usage: ringsquad [options]            play (a window; --headless for none)
       ringsquad check                  load every scene and template, report every data error
       ringsquad doc [FILE]             write the reference of every component type (Markdown)
       ringsquad schema [FILE]          write the JSON Schema of scene and template files
       ringsquad tune LEVEL [SEEDS]     play LEVEL headless from a new save, SEEDS times (default 3,
                                        seeds from --seed) with the autopilot and without input, and
                                        print the game seconds to win and to lose
       ringsquad save show [--data-dir DIR]   print the save record as JSON
       ringsquad save reset [--yes] [--data-dir DIR]   put the default save record in place

options:
  --headless            run without window, GL or audio device, with a fixed frame time (1/60 s)
  --frames N            stop after N frames (headless default: 600)
  --frame-time T        the headless run's frame time in seconds, a number or a fraction such as
                        1/20 (default 1/60; 0.001 to 0.25); scripted input still counts frames
  --scene INDEX|NAME    start in this scene: scene 0 loads first, the requested scene at the end
                        of the first frame (a load the game itself asks for in that frame gives way)
  --input FILE          scripted input, one event a line ('#' comments); frames count from 0:
                          <frame> touch <began|moved|stationary|ended|canceled> <x> <y>
                          <frame> mouse <down|held|up> <x> <y>
                          <frame> key <NAME>          <frame> focus <lost|gained>
                          <frame> pause <on|off>      <frame> quit
                          <frame> press <object path>
                        positions are pixels from the lower-left corner
  --autoplay            the autopilot plays through touch input, as a person would; without
                        --frames it stops once it has won two levels and is back on the grid
  --levels N|all        with --autoplay: stop after N levels won (all: every level of the build
                        list, so that --screenshots holds a picture of each)
  --watch               reload the running scene when a scene, template, material or model file
                        changes (a battle restarts; a file with errors keeps the old scene)
  --seed S              seed of the game's random numbers (default 1)
  --data-dir DIR        folder for the save file, settings and analytics (default: SDL's
                        preferences folder, ~/.local/share/Ringsquad/ringsquad)
  --screen WxH          screen size in pixels (default 720x1280)
  --safe-area L,T,R,B   pretend a notch or rounded corners: the pixels at the left, top, right and
                        bottom edges that the interface keeps clear of (default: what the platform
                        reports, else none)
  --dump FILE           at the end of the run, write the live scene as JSON
  --screenshot FILE     at the end of the run, write a PNG of the last frame
  --screenshots DIR     the autopilot writes a PNG of every screen it passes
  --soak SECONDS        the autopilot plays the level cycle headless for SECONDS of wall-clock time,
                        then reports levels played, frames and memory; exit 1 when memory keeps
                        growing (see docs/soak.md)
  --log FILE            also append the development log to FILE
  --yes                 answer yes to the confirmation of 'save reset'
  --gles                draw with OpenGL ES 3.0 (through EGL), as phones do
  --desktop-gl          draw with desktop OpenGL 3.3 core
  --version             print the version
  --help                this text

environment:
  RS_ASSETS             the game's data (a folder, or a .zip archive of one); the default is the
                        data installed beside the program (../share/ringsquad/data.zip or
                        ../share/ringsquad/assets), then the source tree's assets folder of a build
)";
}

std::string CommandLine::Version() {
    std::string text = RS_VERSION;
    // An empty description leaves the bare version, without an empty pair of brackets.
    if (std::string_view(RS_GIT_DESCRIBE).size() > 0) {
        text += std::string(" (") + RS_GIT_DESCRIBE + ")";
    }
    return text;
}

// Fixed when the program is compiled. It is the starting value of `gles`, which --gles and
// --desktop-gl then override; the later of the two wins.
bool CommandLine::DefaultGles() {
#ifdef RS_DEFAULT_GLES
    return true;
#else
    return false;
#endif
}

// A plain number is taken as seconds and a fraction is divided out: "1/20" splits at the slash
// into 1 and 20 and gives 0.05. Both forms meet the same range check at the end, so "1/2" is
// refused because 0.5 is above 0.25.
std::optional<double> CommandLine::ParseFrameTime(const std::string& text) {
    double value = 0.0;
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (!ToNumber(text, value)) {
            return std::nullopt;
        }
    } else {
        double numerator = 0.0;
        double denominator = 0.0;
        // The negated comparison refuses a NaN denominator along with zero and negative ones. With
        // a second slash, as in "1/2/3", the rest "2/3" does not parse as one number and fails.
        if (!ToNumber(text.substr(0, slash), numerator) || !ToNumber(text.substr(slash + 1), denominator) ||
            !(denominator > 0.0)) {
            return std::nullopt;
        }
        value = numerator / denominator;
    }
    // NaN fails both comparisons, so the negated test refuses it too.
    if (!(value >= 0.001 && value <= 0.25)) {
        return std::nullopt;
    }
    return value;
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& argv, std::string& error) {
    CommandLine cl;
    size_t i = 1;
    // Takes the word after the option and moves `i` onto it, so the loop does not read it again as
    // an option. The next word is taken even if it starts with a dash: "--seed --yes" makes
    // "--yes" the seed's text, which then fails as a number.
    auto value = [&](const std::string& option) -> std::optional<std::string> {
        if (i + 1 >= argv.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        return argv[++i];
    };
    for (; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // The walk goes on after --help or --version, so a wrong argument further on still makes
        // Parse fail.
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--gles") {
            cl.gles = true;
        } else if (a == "--desktop-gl") {
            cl.gles = false;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--yes" || a == "-y") {
            cl.yes = true;
        } else if (a == "--frames") {
            auto v = value(a);
            int64_t n = 0;
            if (!v || !ToNumber(*v, n) || n < 0) {
                // Keeps the "needs a value" message when value() has set one. This relies on
                // `error` being empty when Parse is called.
                error = error.empty() ? "--frames needs a number of frames (0 or more)" : error;
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--frame-time") {
            auto v = value(a);
            const std::optional<double> seconds = v ? ParseFrameTime(*v) : std::nullopt;
            if (!seconds) {
                error = error.empty() ? "--frame-time needs seconds from 0.001 to 0.25, such as 0.05 or 1/20"
                                      : error;
                return std::nullopt;
            }
            cl.frameTime = seconds;
        } else if (a == "--scene") {
            auto v = value(a);
            if (!v || v->empty()) {
                error = "--scene needs a scene index or name";
                return std::nullopt;
            }
            cl.scene = *v;
        } else if (a == "--input") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            cl.inputFile = *v;
        } else if (a == "--levels") {
            auto v = value(a);
            int n = 0;
            if (v && *v == "all") {
                // Zero stands for every level. The optional still holds a value, so the check
                // after the loop treats "all" like a number.
                cl.autoplayLevels = 0;
            } else if (!v || !ToNumber(*v, n) || n < 1) {
                error = "--levels needs a number of levels (1 or more) or 'all'";
                return std::nullopt;
            } else {
                cl.autoplayLevels = n;
            }
        } else if (a == "--soak") {
            auto v = value(a);
            double s = 0.0;
            // The negated comparison refuses NaN, and the upper limit of ten million seconds
            // (about 115 days) refuses infinity.
            if (!v || !ToNumber(*v, s) || !(s > 0.0) || s > 1e7) {
                error = "--soak needs a number of seconds above 0";
                return std::nullopt;
            }
            cl.soakSeconds = s;
        } else if (a == "--seed") {
            auto v = value(a);
            // The seed is unsigned and 32 bits wide, so from_chars itself refuses "-1" and
            // "4294967296".
            if (!v || !ToNumber(*v, cl.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            auto v = value(a);
            if (!v || v->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            cl.dataDir = *v;
        } else if (a == "--screen") {
            auto v = value(a);
            const size_t x = v ? v->find('x') : std::string::npos;
            // The tests run left to right, so a missing `v` is not read. "720x1280" splits at
            // position 3 into "720" and "1280". The numbers go straight into cl, which is dropped
            // when a test fails.
            if (!v || x == std::string::npos || !ToNumber(v->substr(0, x), cl.screenWidth) ||
                !ToNumber(v->substr(x + 1), cl.screenHeight) || cl.screenWidth < 16 || cl.screenHeight < 16 ||
                cl.screenWidth > 16384 || cl.screenHeight > 16384) {
                error = "--screen needs WIDTHxHEIGHT in pixels, for example 720x1280";
                return std::nullopt;
            }
        } else if (a == "--safe-area") {
            auto v = value(a);
            std::array<int, 4> insets{};
            size_t at = 0;
            bool ok = v.has_value();
            // For "0,132,0,100" the start `at` moves from 0 to 2, 6 and 8. The fourth part runs to
            // the end of the text instead of to a comma, so a fifth number lands inside it
            // ("100,5") and fails to parse. A missing comma clears `ok`, which ends the loop.
            for (size_t k = 0; ok && k < 4; ++k) {
                const size_t comma = k < 3 ? v->find(',', at) : v->size();
                ok = comma != std::string::npos && ToNumber(v->substr(at, comma - at), insets[k]) &&
                     insets[k] >= 0 && insets[k] <= 16384;
                at = comma + 1;
            }
            if (!ok || at != v->size() + 1) {
                error = "--safe-area needs four pixel counts LEFT,TOP,RIGHT,BOTTOM (0 or more), for example "
                        "0,132,0,100";
                return std::nullopt;
            }
            cl.safeArea = insets;
        } else if (a == "--dump") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            cl.dumpFile = *v;
        } else if (a == "--screenshot") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            cl.screenshotFile = *v;
        } else if (a == "--screenshots") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            cl.screenshotDir = *v;
        } else if (a == "--log") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            cl.logFile = *v;
        } else if (!a.empty() && a[0] == '-') {
            // The known options have been matched above, so another word with a leading dash is an
            // error. A command's own arguments therefore cannot start with a dash.
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        } else if (cl.command.empty()) {
            if (a != "check" && a != "save" && a != "doc" && a != "schema" && a != "tune") {
                error = "unknown command " + a + " (see --help)";
                return std::nullopt;
            }
            cl.command = a;
        } else {
            cl.args.push_back(a);
        }
    }
    // The size is tested first, so args[0] is read only when it exists.
    if (cl.command == "save" && (cl.args.size() != 1 || (cl.args[0] != "show" && cl.args[0] != "reset"))) {
        error = "usage: ringsquad save show|reset [--data-dir DIR] [--yes]";
        return std::nullopt;
    }
    // A soak run counts as drawing nothing even without --headless, so either option rules out
    // --screenshot.
    if ((cl.headless || cl.soakSeconds) && !cl.screenshotFile.empty()) {
        error = std::string("--screenshot needs a window: ") +
                (cl.soakSeconds ? "a --soak run" : "a --headless run") +
                " draws nothing (leave that out; where there is no display, run under xvfb-run or with "
                "SDL_VIDEODRIVER=offscreen)";
        return std::nullopt;
    }
    // --soak alone does not satisfy this check; --headless itself must be given.
    if (cl.frameTime && !cl.headless) {
        error = "--frame-time goes with --headless (a window runs at the display's pace)";
        return std::nullopt;
    }
    // The optionals are tested for presence, not for their value: "--levels all" and "--frames 0"
    // both store 0 and still count as given.
    if (cl.autoplayLevels && (!cl.autoplay || cl.frames)) {
        error = "--levels goes with --autoplay and without --frames (the autopilot stops after that many "
                "levels won)";
        return std::nullopt;
    }
    if (cl.command == "check" && !cl.args.empty()) {
        error = "check takes no arguments";
        return std::nullopt;
    }
    // Only the number of words is checked here; LEVEL and SEEDS stay text in `args`.
    if (cl.command == "tune" && (cl.args.empty() || cl.args.size() > 2)) {
        error = "usage: ringsquad tune LEVEL [SEEDS] [--seed FIRST]";
        return std::nullopt;
    }
    if ((cl.command == "doc" || cl.command == "schema") && cl.args.size() > 1) {
        error = cl.command + " takes at most one argument: the file to write (default: standard output)";
        return std::nullopt;
    }
    return cl;
}

} // namespace rs
