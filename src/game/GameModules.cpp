/*
 * Connects the program's entry point to the game's modules: it registers component types, installs
 * systems, and carries out the save command and the windowed and autoplay runs. RingsquadMain
 * handles the save command before any types are registered, registers the types before it
 * constructs the engine, and installs systems once the engine has initialised. Both run functions
 * treat status 3 from the window runner as a cue to play the same run through the headless loop.
 */
#include "game/GameModules.h"

#include "game/Autopilot.h"
#include "game/GameplayModules.h"
#include "merge/MergeModule.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformModules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Files.h"
#include "platform/os/WindowRunner.h"
#include "progress/ProgressModule.h"
#include "progress/SaveCommand.h"
#include "samples/SamplesModule.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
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

// Reads args.front() unchecked, so the caller must pass at least one argument.
int RunSaveCommand(const rs::CommandLine& options) {
    const std::string folder = options.dataDir.empty() ? rs::Files::DefaultDataPath(false) : options.dataDir;
    if (options.args.front() == "show") {
        // Reading creates nothing, not even the data folder.
        rs::Files::UseDataPathForReading(folder);
        return rs::SaveCommand::Run(options.args, std::cout);
    }
    if (options.args.front() == "reset") {
        std::string error;
        // The default path is asked for again here, without the false used above; a folder that
        // can't be set ends the command before Reset touches a save.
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
    // The run's state, on the heap: in a browser the window's run outlives this call (the page's
    // animation frames drive it, and its end ends the program), so there it is never freed.
    struct AutoplayRun {
        rs::Autopilot::Options autopilotOptions;
        rs::CommandLine run;
        std::optional<rs::Autopilot> autopilot;
    };
    // The lambda below copies the raw pointer, not a reference to this local, so it stays valid
    // after this function returns as long as the state itself lives.
    auto owned = std::make_unique<AutoplayRun>();
    AutoplayRun* s = owned.get();
    s->autopilotOptions.screenshotDir = options.screenshotDir;
    s->run = options;
    // An explicit frame count leaves stopAfterWins at 0, so the run ends by frames and report
    // checks no win target.
    if (!options.frames) {
        // --levels all: every battle level, the scenes of the build list after the grid.
        s->autopilotOptions.stopAfterWins = !options.autoplayLevels ? kAutoplayLevels
                                            : *options.autoplayLevels > 0
                                                ? *options.autoplayLevels
                                                : std::max(engine.SceneCount() - 1, 1);
    }
    s->autopilot.emplace(s->autopilotOptions);
    auto report = [s](int status) {
        std::cout << s->autopilot->Summary() << std::flush;
        // A run that ended normally but short of its wins becomes exit status 1; a nonzero status
        // passes through unchanged.
        if (status == 0 && s->autopilotOptions.stopAfterWins > 0 && !s->autopilot->Done()) {
            rs::Log::Error("autopilot: the run ended before " +
                           std::to_string(s->autopilotOptions.stopAfterWins) + " levels were won");
            return 1;
        }
        return status;
    };
    if (options.headless) {
        if (!s->run.frames) {
            // Integer division scales the cap in whole steps: a target of two and a half times
            // kAutoplayLevels gets twice the frames, and a smaller target still gets one full cap.
            s->run.frames =
                kAutoplayFrameCap * std::max(1, s->autopilotOptions.stopAfterWins / kAutoplayLevels);
        }
        return report(rs::HeadlessRunner::Run(engine, s->run, s->autopilot->Hook()));
    }
#ifdef __EMSCRIPTEN__
    owned.release();
#endif
    const int status = rs::WindowRunner::Run(engine, s->run, s->autopilot->Hook(), report);
    // The window runner was given report, so it isn't called again here.
    if (status != 3) {
        return status;
    }
    rs::Log::Warning("running the headless loop instead");
    if (!s->run.frames) {
        s->run.frames = kAutoplayFrameCap;
    }
    return report(rs::HeadlessRunner::Run(engine, s->run, s->autopilot->Hook()));
}

} // namespace rs
