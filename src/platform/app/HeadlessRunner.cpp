/*
 * Steps the game through its frames without a window and turns the outcome into an exit status: 0
 * for a good run, 1 for a scene or dump that failed, 2 for a bad argument. Run lets Prepare read
 * the input script and look up the scene, then loads scene 0, advances the engine by a constant
 * frame time, quits it and writes the dump last. A bad argument therefore ends the run before any
 * scene is loaded.
 */
#include "platform/app/HeadlessRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDumper.h"
#include "platform/core/ScriptedInput.h"
#include "platform/os/QuitSignal.h"

#include <charconv>
#include <fstream>

namespace rs {

int HeadlessRunner::ResolveScene(const Engine& engine, const std::string& scene) {
    int index = -1;
    const auto [ptr, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    // Only text that is a number to its last character counts as an index: "3" is scene 3, while
    // "3a" or a number too large for int is looked up as a name. "-1" does parse and is refused by
    // the range check.
    if (ec == std::errc() && ptr == scene.data() + scene.size()) {
        if (index < 0 || index >= static_cast<int>(engine.Scenes().size())) {
            // The extra scenes follow the counted ones in the list; they are named apart from the levels.
            const int counted = engine.SceneCount();
            std::string message = "--scene " + scene + ": the build list has the level scenes 0 to " +
                                  std::to_string(counted - 1) + " (0 is the merge grid)";
            std::string extras;
            for (size_t i = static_cast<size_t>(counted); i < engine.Scenes().size(); ++i) {
                extras += (extras.empty() ? "" : ", ") + std::to_string(i) + " " + engine.Scenes()[i].name;
            }
            if (!extras.empty()) {
                message += " and the extra scenes " + extras + " (load them by name)";
            }
            Log::Error(message);
            return -1;
        }
        return index;
    }
    index = engine.SceneIndex(scene);
    if (index < 0) {
        Log::Error("--scene " + scene + ": no scene of that name in the build list");
    }
    return index;
}

bool HeadlessRunner::WriteDump(Engine& engine, const std::string& path) {
    std::ofstream out(path);
    if (!out) {
        Log::Error("cannot write the dump to " + path);
        return false;
    }
    // Invalid UTF-8 in a string is written as replacement characters; the library's default
    // handler would throw in the middle of the dump.
    out << SceneDumper::Dump(engine.world()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
    return static_cast<bool>(out);
}

int HeadlessRunner::Prepare(const Engine& engine, const CommandLine& options, Start& start) {
    if (!options.inputFile.empty()) {
        std::string error;
        auto parsed = InputScript::Load(options.inputFile, error);
        if (!parsed) {
            Log::Error(error);
            return 2;
        }
        start.script.emplace(std::move(*parsed));
    }
    if (!options.scene.empty()) {
        start.requestedScene = ResolveScene(engine, options.scene);
        if (start.requestedScene < 0) {
            return 2;
        }
    }
    return 0;
}

int HeadlessRunner::Run(Engine& engine, const CommandLine& options, FrameHook hook) {
    Start start;
    if (const int status = Prepare(engine, options, start); status != 0) {
        return status;
    }
    auto& script = start.script;
    const int requested = start.requestedScene;
    if (!engine.LoadSceneNow(0)) {
        return 1;
    }
    const int64_t frames = options.frames.value_or(600);
    const float frameTime = static_cast<float>(options.frameTime.value_or(1.0 / 60.0));
    for (int64_t frame = 0; frame < frames; ++frame) {
        bool keepGoing = true;
        if (script) {
            // A false from the script does not skip this frame: it still runs below, and the loop
            // ends after it.
            keepGoing = script->Apply(frame, engine);
        }
        if (hook) {
            hook(engine, frame);
        }
        // Scene 0 is loaded already and -1 means no --scene, so only higher indices are requested.
        // With --frames 0 the loop never gets here and the run stays in scene 0.
        if (frame == 0 && requested > 0) {
            engine.RequestScene(requested, true);
        }
        engine.Frame(frameTime);
        if (!keepGoing || engine.QuitRequested()) {
            break;
        }
        if (const int signal = QuitSignal::Received()) {
            Log::Info(std::string("quitting on ") + QuitSignal::Name(signal));
            break;
        }
    }
    // Every way out of the loop (the last frame, a scripted quit, a signal) quits the way a closed
    // window does, so that what quitting does (saving) is never skipped.
    engine.Quit();
    // Dumped after Quit, so the file shows the world as quitting left it.
    if (!options.dumpFile.empty() && !WriteDump(engine, options.dumpFile)) {
        return 1;
    }
    // A scene that could not be started, first or later, is a failed run.
    return engine.ActiveSceneIndex() < 0 || engine.FailedLoads() > 0 ? 1 : 0;
}

} // namespace rs
