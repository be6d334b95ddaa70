/*
 * Builds each scene of the engine's list in its world with activation suspended, throws the
 * objects away and gathers the errors the load context collected. The template files are loaded
 * after the scenes, and only messages not yet in the list are added from them.
 */
#include "platform/app/SceneChecker.h"

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/LoadContext.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace rs {

std::vector<std::string> SceneChecker::CheckAll(Engine& engine) {
    std::vector<std::string> errors;
    World& world = engine.world();
    for (const SceneEntry& scene : engine.Scenes()) {
        std::string error;
        const auto text = Assets::ReadText(scene.file, error);
        if (!text) {
            // A file that cannot be read or parsed gives one error, and the check goes on with the
            // next scene.
            errors.push_back(scene.file + ": " + error);
            continue;
        }
        nlohmann::json document;
        try {
            document = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            errors.push_back(scene.file + ": broken JSON: " + e.what());
            continue;
        }
        LoadContext ctx;
        ctx.file = scene.file;
        ctx.world = &world;
        ctx.templates = &engine.templates();
        std::vector<GameObject*> roots;
        // The order matters: objects built while activation is suspended do not wake, they are
        // destroyed before it resumes, and the flush removes them before the next scene is built.
        world.SuspendActivation();
        engine.builder().BuildScene(document, roots, ctx);
        for (GameObject* root : roots) {
            world.Destroy(root);
        }
        world.ResumeActivation({});
        world.FlushDestroyed(engine.time().time);
        errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
    }
    const std::vector<std::string> files = Assets::List("templates", ".json");
    for (const std::string& file : files) {
        LoadContext ctx;
        ctx.file = file;
        ctx.world = &world;
        ctx.templates = &engine.templates();
        engine.templates().Load(file, ctx);
        for (const std::string& e : ctx.Errors()) {
            // A scene that uses a broken template may already have reported the same text.
            if (std::find(errors.begin(), errors.end(), e) == errors.end()) {
                errors.push_back(e);
            }
        }
    }
    return errors;
}

} // namespace rs
