#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rs {

class GameObject;
class TemplateLibrary;
class World;

// What reading one scene or template file needs: where errors go (each names the file, the object
// path and the field), how object paths are looked up, and fix-ups that run once every object of
// the file exists (references are resolved then).
class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::string field;
    World* world = nullptr;
    TemplateLibrary* templates = nullptr;
    // Object paths resolve below this root (a template's own tree); nullptr = the scene's roots.
    GameObject* scopeRoot = nullptr;
    std::vector<GameObject*>* sceneRoots = nullptr; // the objects this file created at top level
    // When set, every object a scene file describes itself is recorded with the JSON pointer of its
    // entry ("/objects/2/children/0"), so that editors can write changes back into the file.
    std::vector<std::pair<GameObject*, std::string>>* origins = nullptr;
    std::string pointer; // the entry being built (kept up to date while origins are recorded)

    void Error(const std::string& message);
    bool HasErrors() const { return errorCount_ > 0; }
    int ErrorCount() const { return errorCount_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    // Errors from a nested load (a template used by this file) join this file's list.
    void Absorb(const LoadContext& other);

    void Defer(std::function<void()> fixup);
    void RunFixups();

    // Looks up "A/B/C" in this file's scope; "." or "" is the scope root in a template.
    GameObject* FindObject(const std::string& path) const;

private:
    std::vector<std::string> errors_;
    int errorCount_ = 0;
    std::vector<std::function<void()>> fixups_;
};

} // namespace rs
