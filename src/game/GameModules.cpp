/*
 * Connects the game's modules to program start: it registers the component types, installs the
 * platform systems and runs the save, windowed and autoplay modes, which hand back an exit status.
 * Registration comes before the engine is built, and the save command runs without an engine. The
 * windowed and autoplay runs take an initialised engine and share one fallback: status 3 from the
 * window runner sends the same engine and hook through the headless loop.
 */
#include "game/GameModules.h"

#include "game/Autopilot.h"
#include "game/GameplayModules.h"
#include "merge/MergeModule.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformModules.h"
#include "platform/app/WindowRunner.h"
#include "progress/ProgressModule.h"
#include "progress/SaveCommand.h"
#include "samples/SamplesModule.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace rs {

void RegisterAllTypes() {
    // Engine types first: game types inherit from them and reference them.
    rs::RegisterPlatformTypes();
    rs::RegisterSampleTypes();
    rs::RegisterProgressTypes();
    rs::RegisterMergeTypes();
    rs::RegisterGameplayTypes();
}

void InstallSystems(rs::Engine& engine) {
    rs::InstallPlatformSystems(engine);
}

// Needs at least one word in `args`, since front() on an empty vector is undefined.
int RunSaveCommand(const rs::CommandLine& options) {
    const std::string folder = options.dataDir.empty() ? rs::Files::DefaultDataPath(false) : options.dataDir;
    if (options.args.front() == "show") {
        // Reading creates nothing, not even the data folder.
        rs::Files::UseDataPathForReading(folder);
        return rs::SaveCommand::Run(options.args, std::cout);
    }
    if (options.args.front() == "reset") {
        std::string error;
        // A folder that cannot be set ends the command with 1, before Reset gets to read an answer
        // from std::cin.
        if (!rs::Files::SetDataPath(options.dataDir.empty() ? rs::Files::DefaultDataPath() : folder, error)) {
            rs::Log::Error("save: " + error);
            return 1;
        }
        return rs::SaveCommand::Reset(options.yes, std::cout, std::cin);
    }
    return rs::SaveCommand::Run(options.args, std::cout);
}

int RunWindowed(rs::Engine& engine, const rs::CommandLine& options, rs::WindowRunner::FrameHook hook) {
    const int status = rs::WindowRunner::Run(engine, options, hook);
    if (status == 3) {
        rs::Log::Warning("running the headless loop instead");
        return rs::HeadlessRunner::Run(engine, options, hook);
    }
    return status;
}

int RunAutoplay(rs::Engine& engine, const rs::CommandLine& options) {
    rs::Autopilot::Options autopilotOptions;
    autopilotOptions.screenshotDir = options.screenshotDir;
    rs::CommandLine run = options;
    // A given frame count leaves stopAfterWins at 0, so the frames alone end the run. Otherwise no
    // level count means kAutoplayLevels, 5 means 5, and 0 with 11 scenes means 10.
    if (!options.frames) {
        // --levels all: every battle level, the scenes of the build list after the grid.
        autopilotOptions.stopAfterWins = !options.autoplayLevels       ? kAutoplayLevels
                                         : *options.autoplayLevels > 0 ? *options.autoplayLevels
                                                                       : std::max(engine.SceneCount() - 1, 1);
    }
    rs::Autopilot autopilot(autopilotOptions);
    int status = 0;
    if (options.headless) {
        if (!run.frames) {
            // Integer division scales the cap in whole steps: a target of twice kAutoplayLevels
            // doubles it, anything less keeps a single cap.
            run.frames = kAutoplayFrameCap * std::max(1, autopilotOptions.stopAfterWins / kAutoplayLevels);
        }
        status = rs::HeadlessRunner::Run(engine, run, autopilot.Hook());
    } else {
        status = rs::WindowRunner::Run(engine, run, autopilot.Hook());
        if (status == 3) {
            rs::Log::Warning("running the headless loop instead");
            if (!run.frames) {
                run.frames = kAutoplayFrameCap;
            }
            status = rs::HeadlessRunner::Run(engine, run, autopilot.Hook());
        }
    }
    std::cout << autopilot.Summary() << std::flush;
    // Only a run that ended with 0 is turned into a failure here, so a runner's own error status
    // is passed on unchanged.
    if (status == 0 && autopilotOptions.stopAfterWins > 0 && !autopilot.Done()) {
        rs::Log::Error("autopilot: the run ended before " + std::to_string(autopilotOptions.stopAfterWins) +
                       " levels were won");
        return 1;
    }
    return status;
}

} // namespace rs
