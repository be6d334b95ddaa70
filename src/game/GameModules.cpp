#include "game/GameModules.h"

#include "platform/AutoRotate.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/app/HeadlessRunner.h"

#include <iostream>

namespace ringsquad {

void RegisterAllTypes() {
    rs::RegisterCoreTypes();
}

void InstallSystems(rs::Engine& /*engine*/) {}

int RunSaveCommand(const rs::CommandLine& /*options*/) {
    rs::Log::Error("the save tools come with the progress module");
    return 1;
}

int RunWindowed(rs::Engine& engine, const rs::CommandLine& options) {
    rs::Log::Warning(
        "no window yet: running the headless loop on scene 0 instead (use --headless to say so)");
    return rs::HeadlessRunner::Run(engine, options);
}

} // namespace ringsquad
