#include "game/GameModules.h"

#include "game/GameplayModules.h"
#include "merge/MergeModule.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformModules.h"
#include "platform/app/WindowRunner.h"
#include "progress/ProgressModule.h"
#include "samples/SamplesModule.h"
#include "progress/SaveCommand.h"

#include <iostream>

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

int RunSaveCommand(const rs::CommandLine& options) {
    if (options.args.front() == "reset") {
        return rs::SaveCommand::Reset(options.yes, std::cout, std::cin);
    }
    return rs::SaveCommand::Run(options.args, std::cout);
}

int RunWindowed(rs::Engine& engine, const rs::CommandLine& options) {
    const int status = rs::WindowRunner::Run(engine, options);
    if (status == 3) {
        rs::Log::Warning("running the headless loop instead");
        return rs::HeadlessRunner::Run(engine, options);
    }
    return status;
}

} // namespace rs
