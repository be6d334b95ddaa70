/*
 * Builds a JSON picture of the live world: Dump writes the scene's details, then walks down from
 * each root, and DumpObject describes one object at a time. The objects land in a single flat
 * array with parents ahead of their children, so the hierarchy shows in their paths and not in
 * nesting. Keys that need the engine are left out when none is current, so readers must allow for
 * their absence.
 */
#include "platform/core/SceneDumper.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/World.h"

namespace rs {
namespace {

void DumpTree(const GameObject& object, nlohmann::json& out) {
    out.push_back(SceneDumper::DumpObject(object));
    for (const Transform* child : object.transform().children()) {
        DumpTree(child->gameObject(), out);
    }
}

} // namespace

nlohmann::json SceneDumper::DumpObject(const GameObject& object) {
    nlohmann::json j;
    const Transform& t = object.transform();
    j["path"] = object.Path();
    j["name"] = object.name;
    j["instanceId"] = object.GetInstanceID();
    j["tag"] = object.tag();
    j["layer"] = object.layer();
    if (Engine* engine = Engine::Current()) {
        j["layerName"] = engine->project().layers[static_cast<size_t>(object.layer())];
    }
    j["activeSelf"] = object.activeSelf();
    j["activeInHierarchy"] = object.activeInHierarchy();
    j["position"] = FieldCodec<Vec3>::Write(t.position());
    j["rotation"] = FieldCodec<Quat>::Write(t.rotation());
    j["localScale"] = FieldCodec<Vec3>::Write(t.localScale());
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.components()) {
        nlohmann::json cj;
        // A component without a registered type still gets an entry, with its enabled flag but no
        // fields or readouts.
        cj["type"] = c->Type() ? c->Type()->name : std::string("<unregistered>");
        cj["enabled"] = c->enabled();
        if (c->Type()) {
            // Fields and readouts share one JSON object with "type" and "enabled", so their names
            // must differ: a later write replaces an earlier one.
            for (const FieldInfo& field : c->Type()->fields) {
                cj[field.name] = field.write(*c);
            }
            for (const ReadoutInfo& readout : c->Type()->readouts) {
                cj[readout.name] = readout.write(*c);
            }
        }
        components.push_back(cj);
    }
    j["components"] = components;
    return j;
}

nlohmann::json SceneDumper::Dump(const World& world) {
    nlohmann::json j;
    if (Engine* engine = Engine::Current()) {
        j["sceneIndex"] = engine->ActiveSceneIndex();
        const int index = engine->ActiveSceneIndex();
        // An index outside the scene list, such as -1, gives an empty name rather than a read out
        // of bounds.
        j["scene"] = index >= 0 && index < static_cast<int>(engine->Scenes().size())
                         ? engine->Scenes()[static_cast<size_t>(index)].name
                         : std::string();
        j["frame"] = engine->time().frameCount;
        j["time"] = engine->time().time;
    }
    nlohmann::json objects = nlohmann::json::array();
    for (const GameObject* root : world.Roots()) {
        if (root) {
            DumpTree(*root, objects);
        }
    }
    j["objects"] = objects;
    return j;
}

} // namespace rs
