/*
 * Polls the asset folders and reloads the running scene when a file was added, changed or removed.
 * Frame compares a fresh Scan with the stored snapshot and calls Reload, which goes ahead only
 * when Validate could build the scene's file without errors. Any watched change leads to the same
 * reload, even one in a file the running scene does not use. The engine's own templates and scene
 * are left alone until the check has passed.
 */
#include "platform/app/LiveReload.h"

#include "platform/animation/AnimationAssets.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"

#include <nlohmann/json.hpp>

namespace rs {
namespace {

constexpr const char* kWatched[] = {"scenes", "templates", "materials", "models", "controllers", "clips"};

} // namespace

LiveReload::LiveReload(Engine& engine, float pollSeconds)
    : engine_(engine), pollSeconds_(pollSeconds), snapshot_(Scan(Assets::Root())) {
    Log::Info("live reload: watching " + Assets::Root() +
              " for changed scenes, templates, materials and models");
}

// Keys are paths relative to root with forward slashes, such as scenes/a.json. A missing folder
// sets ec and adds nothing, and an error while walking one folder ends the scan of that folder
// only.
LiveReload::Snapshot LiveReload::Scan(const std::filesystem::path& root) {
    Snapshot files;
    for (const char* folder : kWatched) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code statError;
            if (!it->is_regular_file(statError)) {
                continue;
            }
            const auto stamp = std::filesystem::last_write_time(it->path(), statError);
            const auto size = std::filesystem::file_size(it->path(), statError);
            if (!statError) {
                files[it->path().lexically_relative(root).generic_string()] = {stamp, size};
            }
        }
    }
    return files;
}

void LiveReload::Frame() {
    // Remembered because the index is negative while no scene is active; after a failed load, a
    // corrected file can then still be reloaded.
    if (engine_.ActiveSceneIndex() >= 0) {
        lastScene_ = engine_.ActiveSceneIndex();
    }
    const double now = engine_.time().unscaledTime;
    if (now < nextPoll_) {
        return;
    }
    nextPoll_ = now + pollSeconds_;
    Snapshot current = Scan(Assets::Root());
    if (current == snapshot_) {
        return;
    }
    // A removed file gets no line here, though it makes the snapshots differ and causes a reload
    // too.
    for (const auto& [file, stamp] : current) {
        const auto old = snapshot_.find(file);
        if (old == snapshot_.end() || old->second != stamp) {
            Log::Info("live reload: " + file + " changed");
        }
    }
    // Stored before the reload is tried, so a refused state is checked once and not again at every
    // poll; the next attempt needs another change.
    snapshot_ = std::move(current);
    Reload();
}

bool LiveReload::Validate(int index) {
    errors_.clear();
    const SceneEntry& entry = engine_.Scenes()[static_cast<size_t>(index)];
    // Reading and parsing come first: their failures return before the caches are moved aside, so
    // nothing needs restoring.
    std::string error;
    const auto text = Assets::ReadText(entry.file, error);
    if (!text) {
        errors_.push_back(entry.file + ": " + error);
        return false;
    }
    const auto parsed = JsonText::Parse(*text, error);
    if (!parsed) {
        errors_.push_back(entry.file + ": " + error);
        return false;
    }
    const nlohmann::json& document = *parsed;
    // A scratch world with its own template library: nothing of it wakes, and it is gone on return.
    // Material, mesh and animation caches are moved aside so that changed files are read; they come
    // back when the check fails, so later copies in the running scene keep looking as they did.
    std::shared_ptr<RenderAssets::Stash> renderAssets = RenderAssets::Take();
    std::shared_ptr<AnimationAssets::Stash> animationAssets = AnimationAssets::Take();
    World scratch;
    TemplateLibrary templates(scratch);
    ObjectBuilder builder(scratch, templates, engine_.project());
    // The builder takes the library in its constructor, so the library can get its builder only
    // afterwards.
    templates.SetBuilder(&builder);
    LoadContext ctx;
    ctx.file = entry.file;
    ctx.world = &scratch;
    ctx.templates = &templates;
    std::vector<GameObject*> roots;
    scratch.SuspendActivation();
    builder.BuildScene(document, roots, ctx);
    errors_ = ctx.Errors();
    // Only a refused check puts the old caches back; after a passed one the stashes are let go on
    // return, and the reload works with the newly read files.
    if (!errors_.empty()) {
        RenderAssets::Restore(std::move(renderAssets));
        AnimationAssets::Restore(std::move(animationAssets));
    }
    return errors_.empty();
}

void LiveReload::Reload() {
    const int index = engine_.ActiveSceneIndex() >= 0 ? engine_.ActiveSceneIndex() : lastScene_;
    if (index < 0 || index >= static_cast<int>(engine_.Scenes().size())) {
        return;
    }
    if (!Validate(index)) {
        for (const std::string& e : errors_) {
            Log::Error(e);
        }
        Log::Error("live reload: " + engine_.Scenes()[static_cast<size_t>(index)].file +
                   " has errors; the running scene stays (" + std::to_string(errors_.size()) + " errors)");
        return;
    }
    // Copies already made keep their values; the next copies come from the files as they are now.
    engine_.templates().Clear();
    // This only asks for the scene, so reloads_ counts reloads requested, not scenes that finished
    // loading.
    engine_.RequestScene(index, true);
    ++reloads_;
    Log::Info("live reload: " + engine_.Scenes()[static_cast<size_t>(index)].file + " reloads");
}

} // namespace rs
