// Feeds arbitrary text to the scene and template loader, as `ringsquad check` reads a file: JSON
// parsing, the object builder with every registered component type, template uses (the real
// templates of assets/ and fuzzed ones), references and their fix-ups. Nothing is woken or run.
// Seeds: tests/platform/corpus/scenes/.
//   rs_fuzz_scene_loader -max_total_time=60 -dict=fuzz/scene.dict NEW_CORPUS_DIR tests/platform/corpus/scenes
#include "game/GameModules.h"
#include "platform/app/SceneChecker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Never destroyed at exit: the engine's objects must go before the engine's static object table,
// which a global's destructor would outlive.
rs::Engine* g_engine = nullptr;
int g_runs = 0;

void StartEngine() {
    delete g_engine;
    rs::EngineOptions options;
    options.dataDir = "/tmp/rs-fuzz-scene-loader";
    g_engine = new rs::Engine(options);
    std::vector<std::string> errors;
    if (!g_engine->Initialise(errors)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleOutput(false);
    rs::RegisterAllTypes();
    StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The template library remembers every template name it failed to load; start afresh now and
    // then so that a long run does not grow without bound.
    if (++g_runs % 10000 == 0) {
        StartEngine();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* file : {"scenes/fuzz.json", "templates/fuzz.json"}) {
        for (const std::string& error : rs::SceneChecker::CheckText(*g_engine, text, file)) {
            if (error.rfind(file, 0) != 0) {
                std::abort(); // every error names the file it is about
            }
        }
    }
    return 0;
}
