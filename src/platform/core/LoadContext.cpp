/*
 * Collects load errors with their place, holds work back until the objects it refers to exist, and
 * turns object paths into objects, looking either below one template root or among the scene's
 * roots.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace rs {

void LoadContext::Error(const std::string& message) {
    std::string text = file.empty() ? std::string("<data>") : file;
    if (!objectPath.empty()) {
        text += ": object \"" + objectPath + "\"";
    }
    if (!field.empty()) {
        text += ": field \"" + field + "\"";
    }
    text += ": " + message;
    errors_.push_back(std::move(text));
    ++errorCount_;
}

// The texts are copied unchanged, since each already carries the place set in its own context.
void LoadContext::Absorb(const LoadContext& other) {
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    errorCount_ += other.errorCount_;
}

void LoadContext::Defer(std::function<void()> fixup) {
    fixups_.push_back(std::move(fixup));
}

void LoadContext::RunFixups() {
    // Fix-ups may add fix-ups (a template loaded on demand); run until none are left.
    for (size_t i = 0; i < fixups_.size(); ++i) {
        // Moved out before the call, because a fix-up that defers another can make the vector
        // reallocate while this one is still running.
        auto fixup = std::move(fixups_[i]);
        fixup();
    }
    fixups_.clear();
}

GameObject* LoadContext::FindObject(const std::string& path) const {
    if (scopeRoot) {
        if (path.empty() || path == ".") {
            return scopeRoot;
        }
        Transform* found = scopeRoot->transform().Find(path);
        return found ? &found->gameObject() : nullptr;
    }
    // "A/B/C" splits into root "A" and rest "B/C"; a path without a slash leaves the rest empty.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    auto search = [&](const std::vector<GameObject*>& roots) -> GameObject* {
        for (GameObject* root : roots) {
            if (root && root->name == rootName) {
                // Several roots may share a name, so a failed lookup goes on to the next one.
                Transform* found = root->transform().Find(rest);
                if (found) {
                    return &found->gameObject();
                }
            }
        }
        return nullptr;
    };
    // This file's own objects come first and win over objects of the same path already in the
    // world.
    if (sceneRoots) {
        if (GameObject* found = search(*sceneRoots)) {
            return found;
        }
    }
    return world ? search(world->Roots()) : nullptr;
}

} // namespace rs
