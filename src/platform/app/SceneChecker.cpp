/*
 * Finds errors in scene and template files by really building them and collecting what the load
 * context reports. CheckAll passes each readable scene to CheckText, then loads the template files
 * through the engine's template library. CheckText builds in the engine's own world and destroys
 * the built roots again before it returns.
 */
#include "platform/app/SceneChecker.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace rs {

std::vector<std::string> SceneChecker::CheckText(Engine& engine, std::string_view text,
                                                 const std::string& file) {
    std::string error;
    std::vector<std::string> duplicates;
    // Repeated keys do not stop the check: the document is still built, and they are listed ahead
    // of the build's errors. Text that cannot be parsed yields that one error only.
    const auto document = JsonText::Parse(text, error, &duplicates);
    if (!document) {
        return {file + ": " + error};
    }
    World& world = engine.world();
    LoadContext ctx;
    ctx.file = file;
    ctx.world = &world;
    ctx.templates = &engine.templates();
    std::vector<GameObject*> roots;
    // Activation stays suspended until the roots are destroyed, and ResumeActivation then gets an
    // empty list, so that nothing built here wakes. The flush comes last, so the destroyed objects
    // do not wait for a later frame.
    world.SuspendActivation();
    if (file.starts_with("templates/")) {
        if (GameObject* root = engine.builder().Build(*document, nullptr, ctx, true)) {
            roots.push_back(root);
            // A template does not go through BuildScene, so its fixups are run here, with the root
            // as their scope and without the path and field left over from the build.
            ctx.scopeRoot = root;
            ctx.objectPath.clear();
            ctx.field.clear();
            ctx.RunFixups();
        }
    } else {
        engine.builder().BuildScene(*document, roots, ctx);
    }
    for (GameObject* root : roots) {
        world.Destroy(root);
    }
    world.ResumeActivation({});
    world.FlushDestroyed(engine.time().time);
    std::vector<std::string> errors;
    for (const std::string& d : duplicates) {
        errors.push_back(file + ": " + d);
    }
    errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
    return errors;
}

std::vector<std::string> SceneChecker::CheckAll(Engine& engine) {
    std::vector<std::string> errors;
    for (const SceneEntry& scene : engine.Scenes()) {
        std::string error;
        const auto text = Assets::ReadText(scene.file, error);
        if (!text) {
            errors.push_back(scene.file + ": " + error);
            continue;
        }
        const auto found = CheckText(engine, *text, scene.file);
        errors.insert(errors.end(), found.begin(), found.end());
    }
    const std::vector<std::string> files = Assets::List("templates", ".json");
    for (const std::string& file : files) {
        // The loader keeps the last of two equal keys; the check says so.
        std::string error;
        std::vector<std::string> duplicates;
        if (const auto text = Assets::ReadText(file, error)) {
            JsonText::Parse(*text, error, &duplicates);
        }
        for (const std::string& d : duplicates) {
            errors.push_back(file + ": " + d);
        }
        LoadContext ctx;
        ctx.file = file;
        ctx.world = &engine.world();
        ctx.templates = &engine.templates();
        engine.templates().Load(file, ctx);
        for (const std::string& e : ctx.Errors()) {
            // A template used by a scene may have had its errors reported with that scene; the
            // same text is listed once.
            if (std::find(errors.begin(), errors.end(), e) == errors.end()) {
                errors.push_back(e);
            }
        }
    }
    return errors;
}

} // namespace rs
