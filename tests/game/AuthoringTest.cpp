// The component reference and the scene schema made from the game's registration.

#include "TestEngine.h"
#include "game/GameModules.h"
#include "platform/app/ComponentReference.h"
#include "platform/app/SceneChecker.h"
#include "platform/app/SceneSchema.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

// Checks three outputs that depend on the registered component types: the Markdown reference, the
// scene checker's error messages and the JSON schema. Each test creates its own test engine and
// calls RegisterAllTypes before asking for its output. The reference test compares the registry
// with the generated text, the checker test feeds small broken scenes through one table, and the
// schema test looks up chosen definitions in the built JSON.
TEST(ComponentReference, EveryRegisteredTypeHasADescriptionAndASection) {
    test::TestEngine t;
    RegisterAllTypes();
    const std::string markdown = ComponentReference::Markdown(t.world());
    // Walking the registry instead of a fixed list means a newly registered type is covered
    // without touching this test.
    for (const auto& type : TypeRegistry::Instance().Types()) {
        EXPECT_FALSE(type->description.empty()) << type->name << " is registered without a description";
        // The newlines on both sides force a match on the whole heading line. Without the last
        // one, a type named Mesh would be satisfied by the heading of MeshRenderer.
        EXPECT_NE(markdown.find("\n## " + type->name + "\n"), std::string::npos) << type->name;
        for (const FieldInfo& field : type->fields) {
            EXPECT_FALSE(field.description.empty())
                << type->name << "." << field.name << " is registered without a description";
        }
    }
    // A field row: name, type, default from a fresh component (floats as written), what it does,
    // accepted values and range.
    EXPECT_NE(markdown.find("| `shape` | enum | `\"Cone\"` | Where particles start"), std::string::npos);
    // This cell is searched for separately from the row above, so the check passes wherever in the
    // text it appears.
    EXPECT_NE(markdown.find("| one of Cone, Sphere |"), std::string::npos);
    // The nearest float to 0.7 is about 0.69999999, so a default widened to double and printed in
    // full would fail here.
    EXPECT_NE(markdown.find("| `flightTime` | float | `0.7` | Seconds from the bot"), std::string::npos);
    EXPECT_NE(markdown.find("| accepts 0 to 1000 |"), std::string::npos);
    EXPECT_NE(markdown.find("an object with an AudioSource component"), std::string::npos);
}

// The data mistakes a designer is likely to make are each reported with the object's path and the
// field.
TEST(SceneChecker, NamesTheObjectAndTheFieldOfEveryMistake) {
    test::TestEngine t;
    RegisterAllTypes();
    // Each case holds the JSON of one object and the fragments its error must contain. Paths join
    // parent and child names, as in Row/Crate, and array indices count from zero, so the -3 in
    // waves [2, -3] is reported as waves[1].
    const struct {
        const char* object;
        std::vector<std::string> expected;
    } cases[] = {
        {R"({"name": "Crate", "postion": [0, 0, 1]})", {"object \"Crate\"", "unknown key \"postion\""}},
        {R"({"name": "Row", "children": [{"name": "Crate", "postion": [0, 0, 1]}]})",
         {"object \"Row/Crate\"", "unknown key \"postion\""}},
        {R"({"template": "templates/props/Crate.json", "name": "Box_1", "postion": [0, 0, 1]})",
         {"object \"Box_1\"", "unknown key \"postion\""}},
        {R"({"template": "templates/props/NoSuchProp.json", "name": "Ghost", "postion": [0, 0, 1]})",
         {"object \"Ghost\"", "unknown key \"postion\""}},
        {R"({"name": "Spawner", "components": [{"type": "SpawnManager", "waves": [2, -3]}]})",
         {"object \"Spawner\"", "field \"SpawnManager.waves[1]\"",
          "-3 is out of range: expected from 0 to 1000"}},
        {R"({"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "Boxx"}]})",
         {"object \"Rock\"", "field \"MeshRenderer.mesh\"", "unknown mesh shape \"Boxx\""}},
        {R"({"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": {"shape": "Boxx"}}]})",
         {"object \"Rock\"", "field \"MeshRenderer.mesh\"", "unknown mesh shape \"Boxx\""}},
        {R"({"name": "Gun", "components": [{"type": "WeaponManager", "aimMask": ["Bots"]}]})",
         {"object \"Gun\"", "field \"WeaponManager.aimMask\"", "Bots"}},
        {R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": -5}]}]})",
         {"object \"Sparks\"", "field \"ParticleSystem.bursts[0]\"", "count -5 is out of range"}},
        {R"({"name": "Bot_1", "tag": "Bots"})", {"object \"Bot_1\"", "unknown tag \"Bots\""}},
        {R"({"name": "Ground", "layer": "Grund"})", {"object \"Ground\"", "unknown layer \"Grund\""}},
    };
    for (const auto& c : cases) {
        const std::string scene = std::string(R"({"objects": [)") + c.object + "]}";
        const auto errors = SceneChecker::CheckText(t.engine(), scene, "scenes/x.json");
        // All fragments must occur in the same message; an object named in one error and its field
        // in another do not count. Further errors are tolerated.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return std::all_of(c.expected.begin(), c.expected.end(),
                               [&](const std::string& part) { return e.find(part) != std::string::npos; });
        });
        EXPECT_TRUE(found) << c.object << "\ngave:\n" << testing::PrintToString(errors);
    }
}

TEST(SceneSchema, ComponentsCarryTheirFieldsDefaultsAndTheProjectsNames) {
    test::TestEngine t;
    RegisterAllTypes();
    const nlohmann::json schema = SceneSchema::Build(t.engine().project(), t.world());
    // These references point into schema, which must outlive them. Since it is const, looking up a
    // key does not insert it, so the key has to exist already.
    const nlohmann::json& defs = schema["$defs"];
    const nlohmann::json& box = defs["Component.BoxCollider"];
    EXPECT_EQ(box["properties"]["type"]["const"], "BoxCollider");
    EXPECT_EQ(box["properties"]["size"]["default"], nlohmann::json({1.0, 1.0, 1.0}));
    // With additional properties refused, a validator flags a misspelled key instead of ignoring
    // it.
    EXPECT_FALSE(box["additionalProperties"].get<bool>());
    // Abstract bases are not placeable but can be overridden by name.
    EXPECT_FALSE(defs.contains("Component.Collider"));
    EXPECT_TRUE(defs.contains("Fields.Collider"));
    const nlohmann::json& tags = defs["object"]["properties"]["tag"]["enum"];
    // The tag is Bot, which is why the checker case above expects Bots to be unknown.
    EXPECT_NE(std::find(tags.begin(), tags.end(), "Bot"), tags.end());
    // Nothing in the world is left behind by reading the defaults.
    t.Frame();
    // This test loads no scene, so the expected count is zero.
    EXPECT_EQ(t.world().ObjectCount(), 0u);
}

} // namespace
} // namespace rs
