// ringsquad: the game, its headless runs and its data tools.

#include "game/GameModules.h"
#include "game/Soak.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/SceneChecker.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int RunCheck(rs::Engine& engine, const std::vector<std::string>& initErrors) {
    std::vector<std::string> errors = initErrors;
    const auto found = rs::SceneChecker::CheckAll(engine);
    errors.insert(errors.end(), found.begin(), found.end());
    for (const std::string& e : errors) {
        std::cout << "error: " << e << '\n';
    }
    std::cout << "checked " << engine.Scenes().size() << " scenes and " << engine.templates().Loaded().size()
              << " templates: " << errors.size() << " errors\n";
    return errors.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = rs::CommandLine::Parse(std::vector<std::string>(argv, argv + argc), error);
    if (!options) {
        std::cerr << "ringsquad: " << error << '\n';
        return 2;
    }
    if (options->help) {
        std::cout << rs::CommandLine::Usage();
        return 0;
    }
    if (!options->logFile.empty() && !rs::Log::SetFile(options->logFile)) {
        return 2;
    }
    rs::RegisterAllTypes();

    rs::EngineOptions engineOptions;
    engineOptions.dataDir = options->dataDir;
    engineOptions.seed = options->seed;
    engineOptions.screenWidth = options->screenWidth;
    engineOptions.screenHeight = options->screenHeight;
    engineOptions.headless = options->headless || !options->command.empty();
    rs::Engine engine(engineOptions);
    std::vector<std::string> initErrors;
    const bool initialised = engine.Initialise(initErrors);

    if (options->command == "check") {
        return RunCheck(engine, initErrors);
    }
    if (!initialised) {
        for (const std::string& e : initErrors) {
            rs::Log::Error(e);
        }
        return 1;
    }
    if (options->command == "save") {
        return rs::RunSaveCommand(*options);
    }
    rs::InstallSystems(engine);
    if (options->soakSeconds) {
        return rs::Soak::Run(engine, *options);
    }
    if (options->autoplay) {
        return rs::RunAutoplay(engine, *options);
    }
    if (options->headless) {
        return rs::HeadlessRunner::Run(engine, *options);
    }
    return rs::RunWindowed(engine, *options);
}
