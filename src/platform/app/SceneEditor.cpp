/*
 * Records which values of the running scene were edited and, on Save, copies them into a freshly
 * read copy of the scene's JSON file. The edit lists name only what was changed, so the file gets
 * whatever value the object holds at the moment of saving. PointerOf ties a live object to its
 * entry in the file, and both edit loops rest on it; an edit without a place in the file is
 * reported and passed over, and the rest is still saved. Additions are appended last, and the
 * pending lists are emptied only once the file has been replaced.
 */
#include "platform/app/SceneEditor.h"

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

using Document = nlohmann::ordered_json;

// The path of `object` below `root` ("Body/Gun"), as template overrides name children.
std::string RelativePath(const GameObject& object, const GameObject& root) {
    std::string path;
    // Climbs from the object towards `root`, putting each parent's name in front: "Gun" first,
    // then "Body/Gun". The name of `root` is left out, so the path of `root` itself is empty.
    for (const Transform* t = &object.transform(); t && &t->gameObject() != &root; t = t->parent()) {
        path = path.empty() ? t->gameObject().name : t->gameObject().name + "/" + path;
    }
    return path;
}

bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file lies beside the target, so the rename below stays within one directory.
    const std::string temporary = path + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so a late failure such as a full disk shows in the
        // stream state tested next; the destructor would close without reporting it.
        out.close();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message has to be built before the clean-up, because remove() overwrites `ec`.
        error = "cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

std::string SceneEditor::Format(const std::string& jsonText) {
    // The ordered document type keeps the keys in the order of the input. Text that is not valid
    // JSON throws nlohmann's parse error to the caller.
    return Document::parse(jsonText).dump(1) + "\n";
}

// An object and value pair is stored once, so changing the position many times before a save still
// counts as one pending edit.
void SceneEditor::MarkEdited(GameObject& object, const std::string& what) {
    for (const ObjectEdit& e : objectEdits_) {
        if (e.object.Get() == &object && e.what == what) {
            return;
        }
    }
    objectEdits_.push_back({&object, what});
}

void SceneEditor::MarkEdited(Component& component, const FieldInfo& field) {
    for (const ComponentEdit& e : componentEdits_) {
        if (e.component.Get() == &component && e.field == field.name) {
            return;
        }
    }
    // The field is kept by name and looked up again in the component's type when saving.
    componentEdits_.push_back({&component, field.name});
}

GameObject* SceneEditor::AddFromTemplate(const std::string& templatePath, Vec3 position, std::string& error) {
    LoadContext ctx;
    ctx.file = templatePath;
    ctx.world = &engine_.world();
    ctx.templates = &engine_.templates();
    GameObject* source = engine_.templates().Load(templatePath, ctx);
    if (!source) {
        // The context is used for this load alone, so its first error belongs to this template;
        // the general text covers a load that failed without recording one.
        error = ctx.Errors().empty() ? templatePath + ": cannot be used" : ctx.Errors().front();
        return nullptr;
    }
    // The caller chooses the position, while the rotation comes from the template's root object.
    GameObject* copy = engine_.world().Instantiate(*source, position, source->transform().rotation());
    added_.push_back({copy, templatePath});
    return copy;
}

// Searches the origins the engine knows, then the additions earlier saves wrote, so an object
// added and saved once can be edited and saved again. Callers take "" to mean that the object has
// no entry of its own.
std::string SceneEditor::PointerOf(const GameObject& object) const {
    for (const auto& [origin, pointer] : engine_.SceneOrigins()) {
        if (origin.Get() == &object) {
            return pointer;
        }
    }
    for (const auto& [origin, pointer] : savedAdditions_) {
        if (origin.Get() == &object) {
            return pointer;
        }
    }
    return "";
}

bool SceneEditor::Save(std::string& error, std::vector<std::string>& skipped) {
    // The file is read again for the save and may have been edited by hand since the scene was
    // loaded: entries that no longer have the shape the loaded scene had are refused, not trusted.
    try {
        // SaveEdits changes only a document in memory until it writes the file at the end, so a
        // JSON exception leaves the file on disk as it was.
        return SaveEdits(error, skipped);
    } catch (const nlohmann::json::exception& e) {
        error = "the scene file no longer matches the loaded scene (" + std::string(e.what()) +
                "); reload it first";
        return false;
    }
}

bool SceneEditor::SaveEdits(std::string& error, std::vector<std::string>& skipped) {
    const std::string file = engine_.ActiveSceneFile();
    if (file.empty()) {
        error = "no scene of the build list is running";
        return false;
    }
    // The remembered pointers are positions within one file and mean nothing in another scene's
    // file.
    if (file != savedFile_) {
        savedAdditions_.clear();
        savedFile_ = file;
    }
    std::string readError;
    const auto text = Assets::ReadText(file, readError);
    if (!text) {
        error = file + ": " + readError;
        return false;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value and gets the message
    // below.
    Document doc = Document::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects")) {
        error = file + ": not a scene file any more (edit it by hand, or reload it first)";
        return false;
    }

    for (const ObjectEdit& edit : objectEdits_) {
        GameObject* object = edit.object.Get();
        const std::string pointer = object ? PointerOf(*object) : "";
        if (pointer.empty()) {
            skipped.push_back((object ? object->Path() : std::string("a removed object")) + ": " + edit.what +
                              " (not an entry of the file)");
            continue;
        }
        Document& spec = doc[Document::json_pointer(pointer)];
        const Transform& t = object->transform();
        if (edit.what == "position") {
            spec["position"] = FieldCodec<Vec3>::Write(t.localPosition());
        } else if (edit.what == "rotation") {
            spec["rotation"] = FieldCodec<Quat>::Write(t.localRotation());
        } else if (edit.what == "scale") {
            spec["scale"] = FieldCodec<Vec3>::Write(t.localScale());
        } else if (edit.what == "active") {
            spec["active"] = object->activeSelf();
        }
    }

    for (const ComponentEdit& edit : componentEdits_) {
        Component* component = edit.component.Get();
        const ComponentType* type = component ? component->Type() : nullptr;
        const FieldInfo* field = type ? type->FindField(edit.field) : nullptr;
        if (!field) {
            skipped.push_back("a removed component: " + edit.field);
            continue;
        }
        GameObject& object = component->gameObject();
        // Going through text turns the field's value into the ordered document type that `doc` is
        // made of.
        const Document value = Document::parse(field->write(*component).dump());
        const std::string where = object.Path() + ": " + type->name + "." + field->name;
        // The nearest entry of the file at or above the component's object.
        GameObject* owner = &object;
        std::string pointer = PointerOf(*owner);
        // A part of a template use may have no entry of its own; the climb then ends at the use,
        // whose overrides can reach it.
        while (pointer.empty() && owner->transform().parent()) {
            owner = &owner->transform().parent()->gameObject();
            pointer = PointerOf(*owner);
        }
        if (pointer.empty()) {
            skipped.push_back(where + " (made at run time)");
            continue;
        }
        Document& spec = doc[Document::json_pointer(pointer)];
        const bool templateUse = spec.contains("template");
        if (owner == &object) {
            // Listed in the entry's own components? Those follow the template's, in file order.
            const auto& all = object.components();
            Document* listed = nullptr;
            if (spec.contains("components") && spec["components"].is_array()) {
                Document& list = spec["components"];
                const size_t index =
                    static_cast<size_t>(std::find_if(all.begin(), all.end(),
                                                     [&](const auto& c) { return c.get() == component; }) -
                                        all.begin());
                // The entry's own components are the last ones on the object. With 5 components
                // and 2 listed, `first` is 3, so component 3 is list[0] and component 4 is
                // list[1]. The min keeps the unsigned subtraction from wrapping when the file
                // lists more than the object has.
                const size_t first = templateUse ? all.size() - std::min(all.size(), list.size()) : 0;
                // The file is read again here and may have been edited by hand since it was loaded.
                const Document* entry =
                    index >= first && index - first < list.size() ? &list[index - first] : nullptr;
                // The position alone is not enough: the type name must agree too, or the value
                // could land in a neighbouring component.
                if (entry && entry->is_object() && entry->contains("type") && (*entry)["type"].is_string() &&
                    (*entry)["type"].get<std::string>() == type->name) {
                    listed = &list[index - first];
                }
            }
            if (listed) {
                (*listed)[field->name] = value;
                continue;
            }
            if (!templateUse) {
                skipped.push_back(where + " (a component added at run time)");
                continue;
            }
        } else if (!templateUse) {
            skipped.push_back(where + " (inside an object made at run time)");
            continue;
        }
        // A component that comes from the template: an override, addressed by type (the first of its
        // type on that object) behind the child's path.
        if (detail::FindComponentByTypeName(object, type->name) != component) {
            skipped.push_back(where + " (a second " + type->name + " on one object cannot be overridden)");
            continue;
        }
        const std::string relative = RelativePath(object, *owner);
        // A component "Weapon" on the child "Body/Gun" gets the key "Body/Gun:Weapon"; on the
        // template use's own object the key is just "Weapon".
        const std::string key = relative.empty() ? type->name : relative + ":" + type->name;
        // Indexing creates "overrides" and the key's object where they are absent, and leaves
        // other overridden fields as they are.
        spec["overrides"][key][field->name] = value;
    }

    for (const Added& added : added_) {
        GameObject* object = added.object.Get();
        if (!object) {
            continue;
        }
        Document entry;
        entry["template"] = added.templatePath;
        entry["name"] = object->name;
        entry["position"] = FieldCodec<Vec3>::Write(object->transform().localPosition());
        doc["objects"].push_back(entry);
        // The new entry is the last of the array: after three existing objects its pointer is
        // "/objects/3".
        savedAdditions_.emplace_back(object, "/objects/" + std::to_string(doc["objects"].size() - 1));
    }

    if (!WriteAtomically(Assets::Resolve(file), doc.dump(1) + "\n", error)) {
        return false;
    }
    // Edits reported in `skipped` are dropped here too, so the next Save does not list them again.
    objectEdits_.clear();
    componentEdits_.clear();
    added_.clear();
    return true;
}

} // namespace rs
