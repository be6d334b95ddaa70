// The component reference and the scene schema made from the game's registration.

#include "TestEngine.h"
#include "game/GameModules.h"
#include "platform/TypeRegistry.h"
#include "platform/app/ComponentReference.h"
#include "platform/app/SceneSchema.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace rs {
namespace {

TEST(ComponentReference, EveryRegisteredTypeHasADescriptionAndASection) {
    test::TestEngine t;
    RegisterAllTypes();
    const std::string markdown = ComponentReference::Markdown(t.world());
    for (const auto& type : TypeRegistry::Instance().Types()) {
        EXPECT_FALSE(type->description.empty()) << type->name << " is registered without a description";
        EXPECT_NE(markdown.find("\n## " + type->name + "\n"), std::string::npos) << type->name;
    }
    // A field row: name, type, default from a fresh component, accepted values.
    EXPECT_NE(markdown.find("| `shape` | enum | `\"Cone\"` | one of Cone, Sphere |"), std::string::npos);
    EXPECT_NE(markdown.find("an object with an AudioSource component"), std::string::npos);
}

TEST(SceneSchema, ComponentsCarryTheirFieldsDefaultsAndTheProjectsNames) {
    test::TestEngine t;
    RegisterAllTypes();
    const nlohmann::json schema = SceneSchema::Build(t.engine().project(), t.world());
    const nlohmann::json& defs = schema["$defs"];
    const nlohmann::json& box = defs["Component.BoxCollider"];
    EXPECT_EQ(box["properties"]["type"]["const"], "BoxCollider");
    EXPECT_EQ(box["properties"]["size"]["default"], nlohmann::json({1.0, 1.0, 1.0}));
    EXPECT_FALSE(box["additionalProperties"].get<bool>());
    // Abstract bases are not placeable but can be overridden by name.
    EXPECT_FALSE(defs.contains("Component.Collider"));
    EXPECT_TRUE(defs.contains("Fields.Collider"));
    const nlohmann::json& tags = defs["object"]["properties"]["tag"]["enum"];
    EXPECT_NE(std::find(tags.begin(), tags.end(), "Bot"), tags.end());
    // Nothing in the world is left behind by reading the defaults.
    t.Frame();
    EXPECT_EQ(t.world().ObjectCount(), 0u);
}

} // namespace
} // namespace rs
