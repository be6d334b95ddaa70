#pragma once

#include <map>
#include <set>
#include <string>

namespace rs {

class GameObject;
class LoadContext;
class ObjectBuilder;
class World;

// Templates (object trees under assets/templates/) loaded once on first use and kept for the life of
// the engine. A template is never awake and never updated; World::Instantiate copies it.
class TemplateLibrary {
public:
    explicit TemplateLibrary(World& world) : world_(world) {}
    void SetBuilder(ObjectBuilder* builder) { builder_ = builder; }

    // The template's root, loading it on first use. Errors (also those inside the template file) go
    // to `requester`; nullptr when the template cannot be used.
    GameObject* Load(const std::string& path, LoadContext& requester);
    const std::map<std::string, GameObject*>& Loaded() const { return cache_; }
    void Clear() {
        cache_.clear();
        failed_.clear();
    }

private:
    World& world_;
    ObjectBuilder* builder_ = nullptr;
    std::map<std::string, GameObject*> cache_;
    std::set<std::string> failed_;
    std::set<std::string> loading_;
};

} // namespace rs
