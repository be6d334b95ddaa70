/*
 * Turns a template file into an object tree once and hands out the same root on later requests.
 * Load tries the cache, then the paths known to fail, then those being loaded, and only then
 * reads, parses, builds and runs the fixups. The outcome ends up in either the cache or the failed
 * set, which stay until Clear.
 */
#include "platform/core/TemplateLibrary.h"

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

namespace rs {

GameObject* TemplateLibrary::Load(const std::string& path, LoadContext& requester) {
    if (const auto it = cache_.find(path); it != cache_.end()) {
        if (Ref<GameObject>(it->second)) {
            return it->second;
        }
        cache_.erase(it);
    }
    if (failed_.count(path)) {
        requester.Error("template \"" + path + "\" could not be loaded (see its errors)");
        return nullptr;
    }
    // Catches cycles: if A contains B and B asks for A again, A is still in this set and the
    // request ends here instead of recursing without end.
    if (loading_.count(path)) {
        requester.Error("template \"" + path + "\" uses itself");
        return nullptr;
    }
    // Not recorded as a failure, so the same path can load once a builder is set.
    if (!builder_) {
        requester.Error("no template loader");
        return nullptr;
    }
    std::string error;
    const auto text = Assets::ReadText(path, error);
    if (!text) {
        requester.Error("template \"" + path + "\": " + error);
        failed_.insert(path);
        return nullptr;
    }
    // The template gets its own context, so its errors carry its file name; Absorb then hands them
    // to the requester.
    LoadContext ctx;
    ctx.file = path;
    ctx.world = &world_;
    ctx.templates = this;
    const auto parsed = JsonText::Parse(*text, error);
    if (!parsed) {
        ctx.Error(error);
        requester.Absorb(ctx);
        failed_.insert(path);
        return nullptr;
    }
    const nlohmann::json& spec = *parsed;
    loading_.insert(path);
    GameObject* root = builder_->Build(spec, nullptr, ctx, true);
    if (root) {
        root->templatePath_ = path;
        ctx.scopeRoot = root;
        ctx.objectPath.clear();
        ctx.field.clear();
        ctx.RunFixups();
    }
    loading_.erase(path);
    requester.Absorb(ctx);
    // A tree that was built with errors is destroyed rather than cached.
    if (!root || ctx.HasErrors()) {
        failed_.insert(path);
        if (root) {
            world_.Destroy(root);
        }
        return nullptr;
    }
    cache_[path] = root;
    return root;
}

} // namespace rs
