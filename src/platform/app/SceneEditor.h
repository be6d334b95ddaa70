#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace rs {

class Component;
class Engine;
class GameObject;
struct FieldInfo;

// Writes what was changed in the developer overlay back into the active scene's file: only the
// values that were edited, each at its place in the file (an object's own entry, the extra
// components of a template use, or the template use's "overrides" for components that come from
// the template), and the objects added from templates. Key order is kept and the file is written
// by the project's JSON writer (one space of indent), replaced atomically.
class SceneEditor {
public:
    explicit SceneEditor(Engine& engine) : engine_(engine) {}

    // `what` is "position", "rotation", "scale" or "active".
    void MarkEdited(GameObject& object, const std::string& what);
    void MarkEdited(Component& component, const FieldInfo& field);
    // Makes a copy of the template at `position` (world space, at the root of the scene) and keeps it
    // for the next Save. nullptr with `error` set when the template cannot be used.
    GameObject* AddFromTemplate(const std::string& templatePath, Vec3 position, std::string& error);

    size_t PendingEdits() const { return objectEdits_.size() + componentEdits_.size() + added_.size(); }
    // Writes the pending edits into the file; the edits that have no place in the file (objects made
    // at run time, or an edit of a second component of one type) are listed in `skipped`.
    bool Save(std::string& error, std::vector<std::string>& skipped);

    // The project's JSON writer for data files: one space of indent, UTF-8 as it is, a final newline.
    static std::string Format(const std::string& jsonText);

private:
    bool SaveEdits(std::string& error, std::vector<std::string>& skipped);
    struct ObjectEdit {
        Ref<GameObject> object;
        std::string what;
    };
    struct ComponentEdit {
        Ref<Component> component;
        std::string field;
    };
    struct Added {
        Ref<GameObject> object;
        std::string templatePath;
    };
    // The JSON pointer of `object`'s own entry in the file, or "".
    std::string PointerOf(const GameObject& object) const;

    Engine& engine_;
    std::vector<ObjectEdit> objectEdits_;
    std::vector<ComponentEdit> componentEdits_;
    std::vector<Added> added_;
    std::vector<std::pair<Ref<GameObject>, std::string>> savedAdditions_; // added earlier, now in the file
    std::string savedFile_;
};

} // namespace rs
