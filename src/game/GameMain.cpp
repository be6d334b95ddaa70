// The whole game behind one entry point, built as a shared library (libringsquad.so): the desktop
// program's main and a phone's app shell (SDL's Android activity loads the library and calls its
// SDL_main, which calls this) both start it the same way.

#include "game/GameMain.h"

#include "analytics/AnalyticsClient.h"
#include "game/GameModules.h"
#include "game/Soak.h"
#include "game/Tune.h"
#include "platform/app/CommandLine.h"
#include "platform/app/ComponentReference.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/LiveReload.h"
#include "platform/app/SceneChecker.h"
#include "platform/app/SceneSchema.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/os/DataFolderLock.h"
#include "platform/os/Files.h"
#include "platform/os/QuitSignal.h"
#include "progress/SaveSystem.h"

#include <fstream>
#include <iostream>
#include <memory>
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

// Writes `text` to `path`, or to standard output when there is no path.
int WriteOutput(const std::vector<std::string>& args, const std::string& text) {
    if (args.empty()) {
        std::cout << text;
        return 0;
    }
    std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "ringsquad: cannot write " << args[0] << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int RingsquadMain(int argc, char** argv) {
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
    if (options->version) {
        std::cout << "ringsquad " << rs::CommandLine::Version() << '\n';
        return 0;
    }
    if (!options->logFile.empty() && !rs::Log::SetFile(options->logFile)) {
        return 2;
    }
    if (options->command == "save") {
        // Before the engine, which would create the data folder: showing the save creates nothing.
        return rs::RunSaveCommand(*options);
    }
    rs::RegisterAllTypes();
    if (options->command == "tune") {
        // Every run makes its own engine, on a data folder of its own.
        return rs::Tune::Main(*options);
    }

    rs::EngineOptions engineOptions;
    engineOptions.dataDir = options->dataDir;
    engineOptions.seed = options->seed;
    engineOptions.screenWidth = options->screenWidth;
    engineOptions.screenHeight = options->screenHeight;
    engineOptions.headless = options->headless || !options->command.empty();
    rs::Engine engine(engineOptions);
    if (options->safeArea) {
        const auto& inset = *options->safeArea;
        rs::Screen::SetSafeAreaInsets(inset[0], inset[1], inset[2], inset[3]);
    }
    std::vector<std::string> initErrors;
    const bool initialised = engine.Initialise(initErrors);

    if (options->command == "check") {
        return RunCheck(engine, initErrors);
    }
    if (options->command == "doc") {
        return WriteOutput(options->args, rs::ComponentReference::Markdown(engine.world()));
    }
    if (options->command == "schema") {
        return WriteOutput(options->args,
                           rs::SceneSchema::Build(engine.project(), engine.world()).dump(1) + "\n");
    }
    if (!initialised) {
        for (const std::string& e : initErrors) {
            rs::Log::Error(e);
        }
        return 1;
    }
    // One copy of the game per data folder: two would write over each other's saves.
    rs::DataFolderLock lock;
    if (!lock.Acquire(rs::Files::DataPath(), error)) {
        rs::Log::Error(error);
        return 1;
    }
    rs::QuitSignal::Install();
    // A game held up in one long step when a signal comes still leaves with its saves on disk: every
    // change of the record was handed to the writer at the end of the frame it happened in.
    rs::QuitSignal::SetLastResort([] {
        if (rs::SaveSystem* save = rs::SaveSystem::instance()) {
            save->FlushWrites();
        }
    });
    rs::Log::Info("Ringsquad " + rs::CommandLine::Version() + ": data from " + rs::Assets::Root());
    rs::InstallSystems(engine);
    rs::AnalyticsClient::AnnounceDestination();
    // Sound effects are decoded, pitch variants and all, before the first scene: decoding one the
    // first time a battle plays it would take a frame's whole budget.
    rs::AudioSystem::Get().Preload(rs::Assets::List("sounds", ".wav"));
    if (options->watch) {
        engine.AddSystem(std::make_unique<rs::LiveReload>(engine));
    }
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
