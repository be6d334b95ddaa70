/*
 * Holds project-wide settings and fills them from a JSON file on top of built-in defaults. Load
 * reads section by section and collects errors as it goes, so one bad section does not keep the
 * others from being applied. Layers are read before the collision pairs because the pairs name
 * layers, and both the pairs and the masks find their bits through LayerIndex.
 */
#include "platform/core/ProjectSettings.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

#include <algorithm>

namespace rs {

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    // All bits set means that every layer collides with every layer, itself included.
    collisionMatrix.fill(0xFFFFFFFFu);
    tags = {"Untagged", "MainCamera"};
}

int ProjectSettings::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        // Unnamed layers hold an empty string, so an empty name must be refused or it would match
        // the first of them.
        if (!name.empty() && layers[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sets one bit per known name and skips unknown ones without a report. Names at indices 0 and 3
// give 1 | 8 = 9.
int ProjectSettings::LayerMask(std::initializer_list<const char*> names) const {
    uint32_t mask = 0;
    for (const char* name : names) {
        const int index = LayerIndex(name);
        if (index >= 0) {
            mask |= 1u << index;
        }
    }
    return static_cast<int>(mask);
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A false result does not mean nothing changed: sections that were read correctly stay applied.
// Only an unreadable file, a parse failure or a document that is not an object leaves the settings
// untouched.
bool ProjectSettings::Load(const std::string& relativePath, std::vector<std::string>& errors) {
    std::string error;
    const auto text = Assets::ReadText(relativePath, error);
    if (!text) {
        errors.push_back(relativePath + ": " + error);
        return false;
    }
    const auto parsed = JsonText::Parse(*text, error);
    if (!parsed) {
        errors.push_back(relativePath + ": " + error);
        return false;
    }
    nlohmann::json j = *parsed;
    // The list may already hold errors from elsewhere, so success is judged by whether it grew
    // during this call.
    const size_t before = errors.size();
    auto fail = [&](const std::string& field, const std::string& message) {
        errors.push_back(relativePath + ": field \"" + field + "\": " + message);
    };
    if (!j.is_object()) {
        fail("", "expected an object");
        return false;
    }
    raw = j;
    if (j.contains("layers")) {
        const auto& list = j["layers"];
        if (!list.is_array() || list.size() > 32) {
            fail("layers", "expected a list of at most 32 names");
        } else {
            // The list replaces all names, "Default" included. A layer's index is its place in the
            // list, so a bad entry leaves its slot empty instead of moving later names up.
            layers.fill("");
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_string()) {
                    fail("layers[" + std::to_string(i) + "]", "expected a name");
                    continue;
                }
                layers[i] = list[i].get<std::string>();
            }
        }
    }
    if (j.contains("tags")) {
        const auto& list = j["tags"];
        if (!list.is_array()) {
            fail("tags", "expected a list of names");
        } else {
            tags.clear();
            for (const auto& t : list) {
                if (t.is_string()) {
                    tags.push_back(t.get<std::string>());
                } else {
                    fail("tags", "expected names");
                }
            }
            // "Untagged" is kept even when the file leaves it out, and is then placed first.
            if (!HasTag("Untagged")) {
                tags.insert(tags.begin(), "Untagged");
            }
        }
    }
    // Starts again from full collision, so pairs from an earlier load do not linger.
    collisionMatrix.fill(0xFFFFFFFFu);
    if (j.contains("ignoreCollisions")) {
        const auto& pairs = j["ignoreCollisions"];
        if (!pairs.is_array()) {
            fail("ignoreCollisions", "expected a list of [layer, layer] pairs");
        } else {
            for (size_t i = 0; i < pairs.size(); ++i) {
                const auto& p = pairs[i];
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    fail("ignoreCollisions[" + std::to_string(i) + "]", "expected [layer, layer]");
                    continue;
                }
                const int a = LayerIndex(p[0].get<std::string>());
                const int b = LayerIndex(p[1].get<std::string>());
                if (a < 0 || b < 0) {
                    fail("ignoreCollisions[" + std::to_string(i) + "]", "unknown layer name");
                    continue;
                }
                // Both rows are changed to keep the matrix symmetric: for layers 2 and 5, row 2
                // loses bit 5 and row 5 loses bit 2. Naming one layer twice stops it from
                // colliding with itself.
                collisionMatrix[static_cast<size_t>(a)] &= ~(1u << b);
                collisionMatrix[static_cast<size_t>(b)] &= ~(1u << a);
            }
        }
    }
    if (j.contains("physics") && j["physics"].contains("gravity")) {
        const auto& g = j["physics"]["gravity"];
        std::optional<float> x, y, z;
        // The components are read inside the condition, so gravity is replaced only when all three
        // are numbers and never in part.
        if (g.is_array() && g.size() == 3 && (x = JsonText::Float(g[0])) && (y = JsonText::Float(g[1])) &&
            (z = JsonText::Float(g[2]))) {
            gravity = Vec3{*x, *y, *z};
        } else {
            fail("physics.gravity", "expected [x, y, z]");
        }
    }
    if (j.contains("navigation")) {
        const auto& n = j["navigation"];
        // An absent key keeps the current value, and so does a rejected one, which is reported
        // too. Zero counts as an error here.
        auto number = [&](const char* key, float& out) {
            if (!n.contains(key)) {
                return;
            }
            const auto value = JsonText::Float(n[key]);
            if (!value || *value <= 0.0f) {
                fail(std::string("navigation.") + key, "expected a positive number");
                return;
            }
            out = *value;
        };
        number("agentRadius", agentRadius);
        number("agentHeight", agentHeight);
        number("agentClimb", agentClimb);
        number("agentSlope", agentSlope);
    }
    if (j.contains("ui") && j["ui"].contains("clickSound")) {
        const auto& c = j["ui"]["clickSound"];
        if (c.is_string()) {
            clickSound = c.get<std::string>();
        } else if (!c.is_null()) {
            fail("ui.clickSound", "expected a sound clip path such as \"sounds/click.wav\" or null");
        }
    }
    return errors.size() == before;
}

} // namespace rs
